// CSylvanet's operations on a created control against the recording fake:
// the calls they make, their flags, and the codes they hand back.
#include "ControlTestSupport.h"
#include "FakeShellControl.h"
#include "FakeShellItem.h"
#include <functional>
#include <shlobj.h>

namespace {

// Runs the control's operations against a fake shell control that logs calls as text lines and can
// be told to fail some of them. The fixture creates the control in a test window and empties the
// log, so a test sees just the calls its own operation makes. The table tests set up failures and
// a selection, run one operation, then compare the returned code and the joined call lines, order
// included. The colour test looks at a real window's update region instead.
const RECT kRect = {0, 0, 200, 100};
// The top bit makes this a failure code. Getting exactly this value back shows that the control
// passes the code on and does not swap it for a general one such as E_FAIL.
const HRESULT kFail = static_cast<HRESULT>(0x80045678);

// A fatal failure in SetUp skips the test body, but TearDown still runs.
class OperationsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scope.Registered());
        ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), 0, NSTCS2_DEFAULT));
        // Drops what was logged while the control was being created, so the expected lists start
        // with the tested operation.
        State().ClearCalls();
    }
    void TearDown() override
    {
        m_parent.Destroy();
        // The state holds references to items through its selection and parents. It must be reset
        // before the live items are counted, or those references would show up as leaks.
        State() = FakeShellState();
        EXPECT_EQ(0, SylvanetObjectCount());
        EXPECT_EQ(0, FakeShellItemLiveObjects());
    }
    FakeShellState& State() { return m_scope.State(); }

    FakeShellControlScope m_scope;
    TestWindow m_parent;
    CProbeSylvanet m_ctrl;
};

} // namespace

// In the log 0x1 is the selected state and 0x2 the expanded state, each given as mask and value. A
// failed selection stops before the expansion, while a failed expansion does not undo the
// selection.
TEST_F(OperationsTest, SelectItemSelectsFirstThenExpands)
{
    struct Case {
        const char* what;
        bool bExpand;
        const char* failing;   // a call line to fail, or null
        HRESULT expected;
        std::vector<std::string> calls;
    } cases[] = {
        {"select only", false, nullptr, S_OK, {"SetItemState(Z:\\a, 0x1, 0x1)"}},
        {"select and expand", true, nullptr, S_OK, {"SetItemState(Z:\\a, 0x1, 0x1)", "SetItemState(Z:\\a, 0x2, 0x2)"}},
        {"selection fails", true, "SetItemState(Z:\\a, 0x1, 0x1)", kFail, {"SetItemState(Z:\\a, 0x1, 0x1)"}},
        {"expansion fails, selection stays", true, "SetItemState(Z:\\a, 0x2, 0x2)", kFail,
         {"SetItemState(Z:\\a, 0x1, 0x1)", "SetItemState(Z:\\a, 0x2, 0x2)"}},
    };
    auto item = MakeFakeFileItem(L"Z:\\a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State().ClearCalls();
        State().failures.clear();
        // The key here is a whole call line, so one of two SetItemState calls can fail alone. A
        // failing call is still logged.
        if (c.failing)
            State().failures[c.failing] = kFail;
        EXPECT_EQ(c.expected, m_ctrl.SelectItem(item.p, c.bExpand));
        EXPECT_EQ(JoinLines(c.calls), State().CallText());
    }
}

TEST_F(OperationsTest, SetSelectedPathParsesThenSelects)
{
    const wchar_t kBad[] = L"Z:\\no such folder\\no such file.txt";
    CComPtr<IShellItem> probe;
    // The expected code is taken from the shell at run time, because it may differ between systems
    // for a path like this.
    HRESULT hrParse = SHCreateItemFromParsingName(kBad, nullptr, IID_PPV_ARGS(&probe));
    ASSERT_TRUE(FAILED(hrParse));
    EXPECT_EQ(HrText(hrParse), HrText(m_ctrl.SetSelectedPath(kBad, true)));
    // A path that can't be parsed must not reach the shell control at all.
    EXPECT_EQ("", State().CallText());

    WCHAR szDir[MAX_PATH];
    GetWindowsDirectoryW(szDir, MAX_PATH);
    CComPtr<IShellItem> real;
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(szDir, nullptr, IID_PPV_ARGS(&real)));
    EXPECT_EQ(S_OK, m_ctrl.SetSelectedPath(szDir, true));
    std::string name = ItemText(real.p);
    EXPECT_EQ(JoinLines({"SetItemState(" + name + ", 0x1, 0x1)", "SetItemState(" + name + ", 0x2, 0x2)"}),
              State().CallText());
}

TEST_F(OperationsTest, SelectionIsReadThroughTheShellControl)
{
    auto first = MakeFakeFileItem(L"Z:\\first");
    auto second = MakeFakeFileItem(L"Z:\\second");
    State().selection = {first, second};

    CComPtr<IShellItemArray> items;
    ASSERT_EQ(S_OK, m_ctrl.GetSelectedItems(&items));
    DWORD count = 0;
    items->GetCount(&count);
    EXPECT_EQ(2u, count);
    CComPtr<IShellItem> item;
    ASSERT_EQ(S_OK, m_ctrl.GetSelectedItem(&item));
    EXPECT_EQ("Z:\\first", ItemText(item.p));

    State().failures["GetSelectedItems"] = kFail;
    // ATL's CComPtr asserts in debug builds when the address of a filled pointer is taken.
    // Emptying it also lets the last check show that a failure hands back no item.
    item.Release();
    EXPECT_EQ(kFail, m_ctrl.GetSelectedItem(&item));
    EXPECT_EQ(nullptr, item.p);
}

// Value 0x4 asks GetNextItem for the parent. Each failing step ends the sequence, and an empty
// selection gives E_INVALIDARG before a parent is asked for.
TEST_F(OperationsTest, UpOneLevelSelectsTheParentWithoutExpanding)
{
    auto child = MakeFakeFileItem(L"Z:\\dir\\child");
    auto parent = MakeFakeFileItem(L"Z:\\dir");
    struct Case {
        const char* what;
        bool bSelection;
        const char* failing;
        HRESULT expected;
        std::vector<std::string> calls;
    } cases[] = {
        {"parent selected", true, nullptr, S_OK,
         {"GetSelectedItems()", "GetNextItem(Z:\\dir\\child, 0x4)", "SetItemState(Z:\\dir, 0x1, 0x1)"}},
        {"nothing selected", false, nullptr, E_INVALIDARG, {"GetSelectedItems()"}},
        {"selection unreadable", true, "GetSelectedItems", kFail, {"GetSelectedItems()"}},
        {"no parent", true, "GetNextItem", kFail, {"GetSelectedItems()", "GetNextItem(Z:\\dir\\child, 0x4)"}},
        {"selecting fails", true, "SetItemState", kFail,
         {"GetSelectedItems()", "GetNextItem(Z:\\dir\\child, 0x4)", "SetItemState(Z:\\dir, 0x1, 0x1)"}},
    };
    // Set once outside the loop, since the cases clear the failures and the selection but not the
    // parents.
    State().parents["Z:\\dir\\child"] = parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State().ClearCalls();
        State().failures.clear();
        State().selection.clear();
        if (c.bSelection)
            State().selection = {child};
        if (c.failing)
            State().failures[c.failing] = kFail;
        EXPECT_EQ(HrText(c.expected), HrText(m_ctrl.UpOneLevel()));
        EXPECT_EQ(JoinLines(c.calls), State().CallText());
    }
}

TEST_F(OperationsTest, OpenItemNeedsAParentAndAnIdList)
{
    auto item = MakeFakeFileItem(L"Z:\\a.txt");
    CProbeSylvanet uncreated;
    EXPECT_EQ(E_FAIL, uncreated.OpenItem(item.p));

    CProbeSylvanet orphan;
    ASSERT_TRUE(orphan.Create(kRect, nullptr, 0, NSTCS2_DEFAULT));
    EXPECT_EQ(E_FAIL, orphan.OpenItem(item.p));
    // The window has no parent whose destruction would take it along, so it is destroyed here.
    orphan.DestroyWindow();

    // The fake item cannot give an ID list: that code comes back unchanged.
    PIDLIST_ABSOLUTE pidl = nullptr;
    HRESULT hrIdList = SHGetIDListFromObject(item.p, &pidl);
    ASSERT_TRUE(FAILED(hrIdList));
    EXPECT_EQ(HrText(hrIdList), HrText(m_ctrl.OpenItem(item.p)));
    EXPECT_EQ(E_INVALIDARG, m_ctrl.OpenItem(nullptr));
}

// Each setter runs twice: on a control without a window, where the value must simply be stored,
// and on a shown one, where the whole client area must also become invalid.
TEST_F(OperationsTest, ColourSettersRedrawOnlyAnExistingWindow)
{
    struct Case {
        const char* what;
        std::function<void(CSylvanet&)> set;
        std::function<bool(CProbeSylvanet&)> stored;
    } cases[] = {
        {"compressed colour", [](CSylvanet& c) { c.SetCompressedColor(RGB(1, 2, 3)); },
         [](CProbeSylvanet& c) { return c.m_clrCompressed == RGB(1, 2, 3); }},
        {"encrypted colour", [](CSylvanet& c) { c.SetEncryptedColor(RGB(4, 5, 6)); },
         [](CProbeSylvanet& c) { return c.m_clrEncrypted == RGB(4, 5, 6); }},
        {"compressed switch", [](CSylvanet& c) { c.SetShowCompressedInColor(true); },
         [](CProbeSylvanet& c) { return c.m_bShowCompressedInColor; }},
        {"encrypted switch", [](CSylvanet& c) { c.SetShowEncryptedInColor(true); },
         [](CProbeSylvanet& c) { return c.m_bShowEncryptedInColor; }},
    };
    // Only a shown window collects an update region.
    TestWindow shown(320, 240, true);
    CProbeSylvanet ctrl;
    ASSERT_TRUE(ctrl.Create(kRect, shown.Wnd(), 0, NSTCS2_DEFAULT));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProbeSylvanet before;
        c.set(before);
        EXPECT_TRUE(c.stored(before));

        // Pending paints are handled and the rest validated first, so an update region found after
        // the setter can come from the setter alone.
        PumpMessages();
        ::ValidateRect(ctrl.GetSafeHwnd(), nullptr);
        RECT rcUpdate = {};
        ASSERT_FALSE(::GetUpdateRect(ctrl.GetSafeHwnd(), &rcUpdate, FALSE));
        c.set(ctrl);
        EXPECT_TRUE(c.stored(ctrl));
        RECT rcClient;
        ::GetClientRect(ctrl.GetSafeHwnd(), &rcClient);
        ASSERT_TRUE(::GetUpdateRect(ctrl.GetSafeHwnd(), &rcUpdate, FALSE));
        EXPECT_TRUE(EqualRect(&rcClient, &rcUpdate));
    }
    // Destroys the control's window along with its parent while the control object still exists,
    // and before TearDown counts objects.
    shown.Destroy();
}
