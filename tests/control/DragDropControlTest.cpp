// CSylvanet over our namespace tree control with real mouse input: by default no drop reaches
// the tree; with m_bAllowDragDrop a file dragged onto its root folder moves there. Either way its
// drop hooks hear nothing: its event sink does not answer for the drop handler, so no control
// finds one.
#include "ControlTestSupport.h"
#include "dragdrop/DragSource.h"
#include "MouseDrag.h"
#include "ShellTree.h"
#include <shlobj.h>
#include <cstring>

namespace {

struct Case {
    bool allow;
    bool moved;
};

class DragDropControlTest : public testing::TestWithParam<Case> {};

// Counts the calls of the drop hooks.
class CHookedSylvanet : public CProbeSylvanet {
public:
    int m_nDropHookCalls = 0;

protected:
    HRESULT OnDragEnter(IShellItem*, IShellItemArray*, BOOL, DWORD, DWORD*) override { return Heard(); }
    HRESULT OnDragOver(IShellItem*, IShellItemArray*, DWORD, DWORD*) override { return Heard(); }
    HRESULT OnDragPosition(IShellItem*, IShellItemArray*, int, int) override { return Heard(); }
    HRESULT OnDrop(IShellItem*, IShellItemArray*, int, DWORD, DWORD*) override { return Heard(); }
    HRESULT OnDropPosition(IShellItem*, IShellItemArray*, int, int) override { return Heard(); }
    HRESULT OnDragLeave(IShellItem*) override { return Heard(); }

private:
    HRESULT Heard()
    {
        ++m_nDropHookCalls;
        return E_NOTIMPL;
    }
};

POINT RootRowCentre(HWND tree)
{
    RECT rc = {};
    HTREEITEM root = TreeView_GetRoot(tree);
    std::memcpy(&rc, &root, sizeof(root));  // TVM_GETITEMRECT takes the item in the first bytes
    ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(tree, &pt);
    return pt;
}

} // namespace

TEST_P(DragDropControlTest, ADropReachesTheTreeOnlyWhenAllowed)
{
    if (!OwnControlChosen())
        GTEST_SKIP() << "Wine's own namespace tree control has no drag and drop";
    const LONG before = ShellTreeLiveObjects();
    TempFolder folder;
    const std::wstring to = folder.Folder(L"to");
    folder.Folder(L"from");
    const std::wstring from = folder.File(L"from\\dragged.txt");
    {
        TestWindow parent(300, 300, true);
        CHookedSylvanet ctrl;
        ctrl.m_bAllowDragDrop = GetParam().allow;
        RECT rc = {0, 0, 300, 300};
        ASSERT_TRUE(ctrl.Create(rc, parent.Wnd(), NSTCS_HASEXPANDOS, NSTCS2_DEFAULT)) << HrText(GetLastError());
        CComPtr<IShellItem> pTo, pFrom;
        ASSERT_EQ(S_OK, SHCreateItemFromParsingName(to.c_str(), nullptr, IID_PPV_ARGS(&pTo)));
        ASSERT_EQ(S_OK, SHCreateItemFromParsingName(from.c_str(), nullptr, IID_PPV_ARGS(&pFrom)));
        ASSERT_EQ(S_OK, ctrl.GetTreeControl()->AppendRoot(pTo, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, 0, nullptr));
        PumpMessages(100);
        const POINT target = RootRowCentre(ctrl.m_pTreeView->GetSafeHwnd());
        DWORD performed = 0;
        // The button goes down where no window of ours is, so that only the drag sees it.
        const POINT corner = {::GetSystemMetrics(SM_CXSCREEN) - 5, ::GetSystemMetrics(SM_CYSCREEN) - 5};
        DragWithMouse(corner, target,
                      [&] { shelltree::dragItem(pFrom, MK_LBUTTON, &performed); });
        EXPECT_EQ(GetParam().moved, ::GetFileAttributesW((to + L"\\dragged.txt").c_str()) != INVALID_FILE_ATTRIBUTES)
            << (GetParam().allow ? "allowed" : "by default");
        EXPECT_EQ(GetParam().moved ? DWORD(DROPEFFECT_MOVE) : DWORD(DROPEFFECT_NONE), performed);
        EXPECT_EQ(0, ctrl.m_nDropHookCalls) << "the sink answers for no drop handler";
    }
    PumpUntil([&] { return ShellTreeLiveObjects() == before; }, 2000);
    EXPECT_EQ(before, ShellTreeLiveObjects());
}

INSTANTIATE_TEST_SUITE_P(Defaults, DragDropControlTest, testing::Values(Case{false, false}, Case{true, true}));
