// CSylvanetDemoCtrl: creation and the rebuild that keeps the selection, against the
// recording fake (exact calls and failure paths) and against the real tree.
#include "FakeWindowTest.h"
#include "FailAlloc.h"
#include <shlobj.h>
#include <new>

using Microsoft::WRL::ComPtr;

namespace {

const HRESULT kFail = static_cast<HRESULT>(0x80041234);

// A selection whose count cannot be read.
class UncountableArray final : public IShellItemArray {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB qit[] = {QITABENT(UncountableArray, IShellItemArray), {}};
        return QISearch(this, qit, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    IFACEMETHODIMP_(ULONG) Release() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return refs;
    }
    IFACEMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetAttributes(SIATTRIBFLAGS, SFGAOF, SFGAOF* p) override { *p = 0; return E_NOTIMPL; }
    IFACEMETHODIMP GetCount(DWORD* count) override { *count = 0; return kFail; }
    IFACEMETHODIMP GetItemAt(DWORD, IShellItem** ppsi) override { *ppsi = nullptr; return E_FAIL; }
    IFACEMETHODIMP EnumItems(IEnumShellItems** pp) override { *pp = nullptr; return E_NOTIMPL; }

private:
    LONG m_refs = 1;
};

} // namespace

class DemoCtrlFakeTest : public FakeWindowTest {};

TEST_F(DemoCtrlFakeTest, PopulateTreeRebuildsAndReselects)
{
    auto a = MakeFakeFileItem(L"Z:\\a");
    auto b = MakeFakeFileItem(L"Z:\\b");
    struct Case {
        const char* what;
        std::vector<ComPtr<IShellItem>> selection;
        bool bExpandedB;
        std::map<std::string, HRESULT> failures;
        HRESULT expected;
        std::vector<std::string> calls;
    } cases[] = {
        {"nothing selected", {}, false, {}, S_OK,
         {"GetSelectedItems()", "RemoveAllRoots()", AppendRootLine("0x20")}},
        {"the selection's result is not examined", {a}, false, {{"GetSelectedItems", kFail}}, S_OK,
         {"GetSelectedItems()", "RemoveAllRoots()", AppendRootLine("0x20")}},
        {"two selected, the second expanded", {a, b}, true, {}, S_OK,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "GetItemState(Z:\\b, 0x2)", "RemoveAllRoots()",
          AppendRootLine("0x20"), "SetItemState(Z:\\a, 0x1, 0x1)", "EnsureItemVisible(Z:\\a)",
          "SetItemState(Z:\\b, 0x1, 0x1)", "SetItemState(Z:\\b, 0x2, 0x2)", "EnsureItemVisible(Z:\\b)"}},
        {"a failed state read counts as collapsed", {a}, false, {{"GetItemState", kFail}}, S_OK,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "RemoveAllRoots()", AppendRootLine("0x20"),
          "SetItemState(Z:\\a, 0x1, 0x1)", "EnsureItemVisible(Z:\\a)"}},
        {"appending fails: no root, nothing reselected", {a}, false, {{"AppendRoot", kFail}}, kFail,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "RemoveAllRoots()", AppendRootLine("0x20")}},
        {"reselecting fails: later items are not reselected", {a, b}, false,
         {{"SetItemState(Z:\\a, 0x1, 0x1)", kFail}}, kFail,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "GetItemState(Z:\\b, 0x2)", "RemoveAllRoots()",
          AppendRootLine("0x20"), "SetItemState(Z:\\a, 0x1, 0x1)"}},
        {"scrolling fails", {a}, false, {{"EnsureItemVisible", kFail}}, kFail,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "RemoveAllRoots()", AppendRootLine("0x20"),
          "SetItemState(Z:\\a, 0x1, 0x1)", "EnsureItemVisible(Z:\\a)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State().selection = c.selection;
        State().itemStates.clear();
        if (c.bExpandedB)
            State().itemStates["Z:\\b"] = NSTCIS_EXPANDED;
        State().failures = c.failures;
        State().ClearCalls();
        EXPECT_EQ(c.expected, Tree().PopulateTree());
        EXPECT_EQ(JoinLines(c.calls), JoinLines(Calls()));
    }
    State().failures.clear();
    ASSERT_EQ(1u, State().roots.size());
    EXPECT_EQ(m_root, ItemText(State().roots[0].Get()));
    ASSERT_TRUE(State().filters[0]);
}

TEST_F(DemoCtrlFakeTest, ShowFilesAddsNonFoldersToTheRootsEnumeration)
{
    Tree().m_bShowFiles = true;
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    EXPECT_TRUE(Called(AppendRootLine("0x60"))) << JoinLines(Calls());
    Tree().m_bShowFiles = false;
    State().ClearCalls();
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    EXPECT_TRUE(Called(AppendRootLine("0x20"))) << JoinLines(Calls());
}

TEST_F(DemoCtrlFakeTest, FailedFilterAllocationLeavesNoRoots)
{
    State().selection = {MakeFakeFileItem(L"Z:\\a")};
    FailNextNothrowNew(sizeof(CNameSpaceTreeControlFilter));
    HRESULT hr = Tree().PopulateTree();
    EXPECT_EQ(1, DisarmNothrowNew());
    EXPECT_EQ(E_OUTOFMEMORY, hr);
    EXPECT_TRUE(Called("RemoveAllRoots()"));
    EXPECT_FALSE(CalledPrefix("AppendRoot("));
    EXPECT_TRUE(State().roots.empty());
}

TEST_F(DemoCtrlFakeTest, FailedCountReadLeavesTheRoots)
{
    ComPtr<IShellItemArray> uncountable;
    uncountable.Attach(new (std::nothrow) UncountableArray);
    ASSERT_TRUE(uncountable);
    State().selectionArray = uncountable;
    EXPECT_EQ(kFail, Tree().PopulateTree());
    EXPECT_FALSE(Called("RemoveAllRoots()")) << JoinLines(Calls());
    EXPECT_EQ(1u, State().roots.size());
}

TEST_F(DemoCtrlFakeTest, NoRootItemLeavesTheTreeEmpty)
{
    CComPtr<IShellItem> saved = Tree().m_pRootItem;
    Tree().m_pRootItem.Release();
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    EXPECT_TRUE(Called("RemoveAllRoots()"));
    EXPECT_FALSE(CalledPrefix("AppendRoot(")) << "a null item never reaches the shell control";
    Tree().m_pRootItem = saved;
}

TEST_F(DemoCtrlFakeTest, CreateFailsWhenTheFirstRebuildFails)
{
    State().failures["AppendRoot"] = kFail;
    CSylvanetDemoCtrl ctrl;
    EXPECT_FALSE(ctrl.Create(CRect(0, 0, 50, 50), m_pView, 0, NSTCS2_DEFAULT));
    EXPECT_TRUE(ctrl.m_pRootItem) << "the root item was made before the rebuild";
    ctrl.DestroyWindow();

    // A document window whose tree cannot be made is not opened.
    int before = m_app.ChildCount();
    DriveModal(DialogOwnedBy(m_app.Frame()->GetSafeHwnd()), [](HWND hDlg) { Click(hDlg, IDOK); },
               [&] { m_app.Command(ID_FILE_NEW); }, 5000);
    EXPECT_EQ(before, m_app.ChildCount());
}

TEST(DemoCtrlRealTree, RebuildKeepsTheSelectionAndItsExpansion)
{
    TempTree folder({{L"A\\", 0}, {L"A\\inner\\", 0}, {L"B\\", 0}, {L"B\\inner\\", 0}});
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    ShowRoot(*pView, folder.Path());
    ASSERT_TRUE(Contains(ChildNames(tree, FirstRoot(tree)), L"A"));

    struct Case {
        const wchar_t* name;
        bool bExpand;
        UINT command;   // 0: call PopulateTree itself
    } cases[] = {
        {L"A", true, 0},
        {L"B", false, 0},
        {L"B", true, ID_VIEW_REFRESH},
        {L"A", false, ID_VIEW_REFRESH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name) + (c.bExpand ? " expanded" : " collapsed") + (c.command ? " by Refresh" : ""));
        ShowRoot(*pView, folder.Path());
        CComPtr<IShellItem> item = ItemFromPath(folder.PathOf(c.name));
        ASSERT_EQ(S_OK, tree.SelectItem(item, c.bExpand));
        Pump();
        ASSERT_EQ(c.bExpand, IsExpanded(tree, item));
        if (c.command)
            app.Command(c.command);
        else
            EXPECT_EQ(S_OK, tree.PopulateTree());
        Pump();
        EXPECT_EQ(Narrow(folder.PathOf(c.name)), Narrow(SelectedPath(tree)));
        EXPECT_EQ(c.bExpand, IsExpanded(tree, item));
        EXPECT_EQ(1u, RootPaths(tree).size());
    }
}

TEST(DemoCtrlRealTree, FollowsTheFileSystemWithoutRefresh)
{
    TempTree folder({{L"A\\", 0}, {L"B\\", 0}});
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    ShowRoot(*pView, folder.Path());
    auto awaitChildren = [&](bool (*done)(const std::vector<std::wstring>&)) {
        const ULONGLONG until = GetTickCount64() + 5000;
        while (!done(ChildNames(tree, FirstRoot(tree))) && GetTickCount64() < until) {
            Sleep(20);
            Pump();
        }
        return ChildNames(tree, FirstRoot(tree));
    };
    ASSERT_TRUE(::CreateDirectoryW(folder.PathOf(L"C new").c_str(), nullptr));
    EXPECT_TRUE(Contains(awaitChildren([](const auto& names) { return Contains(names, L"C new"); }), L"C new"))
        << "a folder made outside appears";
    ASSERT_TRUE(::MoveFileW(folder.PathOf(L"A").c_str(), folder.PathOf(L"D renamed").c_str()));
    const std::vector<std::wstring> after = awaitChildren([](const auto& names) { return !Contains(names, L"A"); });
    EXPECT_FALSE(Contains(after, L"A"));
    EXPECT_TRUE(Contains(after, L"D renamed")) << "a rename shows";
}
