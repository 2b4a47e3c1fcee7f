// CSylvanetDemoCtrl: creation and the rebuild that keeps the selection, against the
// recording fake (exact calls and failure paths) and against the real tree.
#include "FakeWindowTest.h"
#include "ComObject.h"
#include "FailAlloc.h"
#include <shlobj.h>
#include <new>

namespace {

// Differs from E_OUTOFMEMORY and E_NOTIMPL, so a result equal to it shows that the injected
// failure itself was passed on.
const HRESULT kFail = static_cast<HRESULT>(0x80041234);

// A selection whose count cannot be read (failAt < 0), or whose GetItemAt fails from its
// call number failAt on, counting every call.
class UncountableArray final : public ComObject<UncountableArray, IShellItemArray> {
public:
    // The empty last entry ends the table, since a QITAB array carries no length.
    static const QITAB* InterfaceTable()
    {
        static const QITAB qit[] = {QITABENT(UncountableArray, IShellItemArray), {}};
        return qit;
    }
    // The methods a rebuild does not need clear their output and report E_NOTIMPL, following the
    // COM rule that a failed call leaves no stale pointer.
    IFACEMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void** ppv) override { *ppv = nullptr; return E_NOTIMPL; }
    IFACEMETHODIMP GetAttributes(SIATTRIBFLAGS, SFGAOF, SFGAOF* p) override { *p = 0; return E_NOTIMPL; }
    // With a negative m_failAt it reports 0 along with the failure, so only a caller that examines
    // the result can tell this from an empty selection.
    IFACEMETHODIMP GetCount(DWORD* count) override
    {
        *count = m_failAt < 0 ? 0 : static_cast<DWORD>(m_items.size());
        return m_failAt < 0 ? kFail : S_OK;
    }
    IFACEMETHODIMP GetItemAt(DWORD index, IShellItem** ppsi) override
    {
        *ppsi = nullptr;
        // The counter is compared before it is raised, so calls number from 0: with m_failAt = 1
        // the first call succeeds and the second and all later ones fail. An index past the end
        // fails too, but still counts as a call.
        if (m_failAt < 0 || m_calls++ >= m_failAt || index >= m_items.size())
            return kFail;
        // CopyTo adds a reference for the caller, so the array keeps its own.
        return m_items[index].CopyTo(ppsi);
    }
    IFACEMETHODIMP EnumItems(IEnumShellItems** pp) override { *pp = nullptr; return E_NOTIMPL; }

    // Leaves m_failAt at -1, which makes the count unreadable.
    UncountableArray() = default;
    UncountableArray(std::vector<CComPtr<IShellItem>> items, int failAt) : m_items(std::move(items)), m_failAt(failAt) {}

private:
    std::vector<CComPtr<IShellItem>> m_items;
    int m_failAt = -1;
    // Never reset, so an array serves one PopulateTree run; a further run needs a new object.
    int m_calls = 0;
};

} // namespace

// Adds nothing to the fixture but a name of its own for this group of tests.
class DemoCtrlFakeTest : public FakeWindowTest {};

// Each case compares the complete list of calls in order. The selection and its expansion are read
// before RemoveAllRoots, then the root is appended, and after that each item is selected, expanded
// if it was, and scrolled into view before the next one.
TEST_F(DemoCtrlFakeTest, PopulateTreeRebuildsAndReselects)
{
    auto a = MakeFakeFileItem(L"Z:\\a");
    auto b = MakeFakeFileItem(L"Z:\\b");
    struct Case {
        const char* what;
        std::vector<CComPtr<IShellItem>> selection;
        // Only b can be expanded, so the case with two items also shows that expansion is
        // remembered for each item separately.
        bool bExpandedB;
        // A key is either a method name, which fails all its calls, or one whole call line, which
        // fails just that call. The second form lets the selecting of a fail on its own.
        std::map<std::string, HRESULT> failures;
        HRESULT expected;
        // GetItemState is asked with mask 0x2, the expanded state alone. The 0x20 given to
        // AppendRootLine is SHCONTF_FOLDERS, as files are not shown here.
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
        // Cleared for each case, or b would stay expanded after the case that expands it.
        State().itemStates.clear();
        if (c.bExpandedB)
            State().itemStates["Z:\\b"] = NSTCIS_EXPANDED;
        State().failures = c.failures;
        State().ClearCalls();
        EXPECT_EQ(c.expected, Tree().PopulateTree());
        // Joined into one text, so that a mismatch in a single call prints both sequences in full.
        EXPECT_EQ(JoinLines(c.calls), JoinLines(Calls()));
    }
    State().failures.clear();
    // After several rebuilds there is still one root: each run removes the old one before
    // appending. The last case failed only at scrolling, so its root is in place.
    ASSERT_EQ(1u, State().roots.size());
    EXPECT_EQ(m_root, ItemText(State().roots[0].p));
    // The root must have been appended with a filter, since the hide rules work through it.
    ASSERT_TRUE(State().filters[0]);
}

TEST_F(DemoCtrlFakeTest, ShowFilesAddsNonFoldersToTheRootsEnumeration)
{
    Tree().m_bShowFiles = true;
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    // 0x60 is SHCONTF_FOLDERS 0x20 plus SHCONTF_NONFOLDERS 0x40. Setting the member changes
    // nothing by itself; the next PopulateTree picks it up.
    EXPECT_TRUE(Called(AppendRootLine("0x60"))) << JoinLines(Calls());
    Tree().m_bShowFiles = false;
    State().ClearCalls();
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    EXPECT_TRUE(Called(AppendRootLine("0x20"))) << JoinLines(Calls());
}

TEST_F(DemoCtrlFakeTest, FailedFilterAllocationLeavesNoRoots)
{
    State().selection = {MakeFakeFileItem(L"Z:\\a")};
    // The size singles out the filter's allocation, so other nothrow allocations on the way go
    // through.
    FailNextNothrowNew(sizeof(CNameSpaceTreeControlFilter));
    HRESULT hr = Tree().PopulateTree();
    EXPECT_EQ(1, DisarmNothrowNew());
    EXPECT_EQ(E_OUTOFMEMORY, hr);
    // The old roots are already gone when the filter is allocated, so this failure leaves an empty
    // tree, unlike a failed read of the selection.
    EXPECT_TRUE(Called("RemoveAllRoots()"));
    EXPECT_FALSE(CalledPrefix("AppendRoot("));
    EXPECT_TRUE(State().roots.empty());
}

TEST_F(DemoCtrlFakeTest, FailedCountReadLeavesTheRoots)
{
    CComPtr<IShellItemArray> uncountable;
    // Attach takes over the reference the new object starts with; assigning the raw pointer would
    // add a second one and leak the object.
    uncountable.Attach(new (std::nothrow) UncountableArray);
    ASSERT_TRUE(uncountable);
    // Stands in for the array the fake would otherwise build from its list of selected items.
    State().selectionArray = uncountable;
    EXPECT_EQ(kFail, Tree().PopulateTree());
    // The count is read before anything is removed, so when it fails the user keeps the tree as it
    // was.
    EXPECT_FALSE(Called("RemoveAllRoots()")) << JoinLines(Calls());
    EXPECT_EQ(1u, State().roots.size());
}

TEST_F(DemoCtrlFakeTest, AnItemThatCannotBeReadEndsTheRebuildWhereItFails)
{
    auto a = MakeFakeFileItem(L"Z:\\a");
    auto b = MakeFakeFileItem(L"Z:\\b");
    struct Case {
        const char* what;
        // Recording reads a and b as calls 0 and 1, restoring reads them again as calls 2 and 3.
        // So 1 fails on b before the tree is emptied, and 3 fails on b after a has been put back.
        int failAt;
        std::vector<std::string> calls;
    } cases[] = {
        {"while recording: the tree is not touched", 1, {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)"}},
        {"while restoring: the items before it are reselected", 3,
         {"GetSelectedItems()", "GetItemState(Z:\\a, 0x2)", "GetItemState(Z:\\b, 0x2)", "RemoveAllRoots()",
          AppendRootLine("0x20"), "SetItemState(Z:\\a, 0x1, 0x1)", "EnsureItemVisible(Z:\\a)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<IShellItemArray> selection;
        // A new array for each case, because the call counter lives in the object.
        selection.Attach(new (std::nothrow) UncountableArray({a, b}, c.failAt));
        ASSERT_TRUE(selection);
        State().selectionArray = selection;
        State().ClearCalls();
        EXPECT_EQ(kFail, Tree().PopulateTree());
        EXPECT_EQ(JoinLines(c.calls), JoinLines(Calls()));
    }
    State().selectionArray.Release();
}

TEST_F(DemoCtrlFakeTest, NoRootItemLeavesTheTreeEmpty)
{
    // Holds a reference, so the root item outlives the Release below and can be put back at the
    // end.
    CComPtr<IShellItem> saved = Tree().m_pRootItem;
    Tree().m_pRootItem.Release();
    // Having no root item is not an error: the old roots are removed and the result is S_OK.
    EXPECT_EQ(S_OK, Tree().PopulateTree());
    EXPECT_TRUE(Called("RemoveAllRoots()"));
    EXPECT_FALSE(CalledPrefix("AppendRoot(")) << "a null item never reaches the shell control";
    Tree().m_pRootItem = saved;
}

TEST_F(DemoCtrlFakeTest, CreateFailsWhenTheFirstRebuildFails)
{
    // Stays in force to the end of the test, so the new window and the start-up command below meet
    // the same failure.
    State().failures["AppendRoot"] = kFail;
    CSylvanetDemoCtrl ctrl;
    EXPECT_FALSE(ctrl.Create(CRect(0, 0, 50, 50), m_pView, 0, NSTCS2_DEFAULT));
    EXPECT_TRUE(ctrl.m_pRootItem) << "the root item was made before the rebuild";
    // Create may have made the window before the rebuild failed, so it is destroyed here, before
    // the control object goes out of scope.
    ctrl.DestroyWindow();

    // A document window whose tree cannot be made is not opened.
    int before = m_app.ChildCount();
    // The command runs as the third argument while the message box it brings up is answered by the
    // second. Without the click, the modal box would hold up the test.
    DriveModal(DialogOwnedBy(m_app.Frame()->GetSafeHwnd()), [](HWND hDlg) { Click(hDlg, IDOK); },
               [&] { m_app.Command(ID_FILE_NEW); }, 5000);
    EXPECT_EQ(before, m_app.ChildCount());

    // The same at start-up: the shell command gives the framework's message, and the
    // application goes on with its main frame.
    CCommandLineInfo info;
    // A CCommandLineInfo that has parsed nothing asks for a new file, which is what a start
    // without arguments does.
    BOOL started = FALSE;
    std::string text;
    EXPECT_TRUE(DriveModal(DialogOwnedBy(m_app.Frame()->GetSafeHwnd()),
                           [&](HWND hBox) {
                               char sz[256] = "";
                               // 0xFFFF is the ID of the text control in a standard message box.
                               GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
                               text = sz;
                               Click(hBox, IDOK);
                           },
                           [&] { started = m_app.App().ProcessShellCommand(info); }, 5000));
    // ProcessShellCommand still succeeds because the main frame exists; only the document is
    // missing.
    EXPECT_TRUE(started);
    EXPECT_EQ("Failed to create empty document.", text);
    EXPECT_EQ(before, m_app.ChildCount());
    EXPECT_TRUE(m_app.Frame() && m_app.Frame()->IsWindowVisible());
}

namespace {

// What the tree view went through, as a subclass on top of everyone else's sees it: redraw
// switched off and on, changes to its items (a run of them counts once), paints.
std::vector<std::string>* g_pTreeEvents = nullptr;
// The window procedure that was there before. Like the pointer above it is a single global, so
// only one recorder can be alive at a time.
WNDPROC g_treeProc = nullptr;

// Notes the event before the message is handled, then passes every message on unchanged, so that
// the tree behaves as it would without the recorder.
LRESULT CALLBACK RecordTreeEvents(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::string event;
    if (msg == WM_SETREDRAW)
        event = wParam ? "redraw on" : "redraw off";
    else if (msg == WM_PAINT)
        event = "paint";
    else if (msg == TVM_INSERTITEMW || msg == TVM_DELETEITEM || msg == TVM_EXPAND || msg == TVM_SELECTITEM ||
             msg == TVM_ENSUREVISIBLE)
        event = "change";
    // An event equal to the last one is dropped, so two inserts and an expand give one "change".
    // With no list set, nothing is recorded.
    if (!event.empty() && g_pTreeEvents && (g_pTreeEvents->empty() || g_pTreeEvents->back() != event))
        g_pTreeEvents->push_back(event);
    // What SetWindowLongPtrW returned may be a handle and not a plain function address, so it has
    // to be called through CallWindowProcW.
    return CallWindowProcW(g_treeProc, hwnd, msg, wParam, lParam);
}

// Records into `events` while alive.
class TreeEventRecorder {
public:
    TreeEventRecorder(HWND hTreeView, std::vector<std::string>& events) : m_hTreeView(hTreeView)
    {
        // Only the address is kept, so the list must outlive the recorder.
        g_pTreeEvents = &events;
        g_treeProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hTreeView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordTreeEvents)));
    }
    // Puts the old procedure back before dropping the list. The window must still exist and nobody
    // may have subclassed it in the meantime, or their procedure would be cut out.
    ~TreeEventRecorder()
    {
        SetWindowLongPtrW(m_hTreeView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_treeProc));
        g_pTreeEvents = nullptr;
    }
    // A copy would put the old procedure back a second time, so copying is ruled out.
    TreeEventRecorder(const TreeEventRecorder&) = delete;
    TreeEventRecorder& operator=(const TreeEventRecorder&) = delete;

private:
    HWND m_hTreeView;
};

// The path of the tree's first visible row; "" when there is none.
std::wstring FirstVisiblePath(CSylvanet& ctrl)
{
    CComPtr<IShellItem> item;
    // The call can succeed without giving an item, so the pointer is checked as well as the
    // result.
    if (FAILED(ctrl.GetTreeControl()->GetNextItem(nullptr, NSTCGNI_FIRSTVISIBLE, &item)) || !item)
        return L"";
    return PathOf(item);
}

} // namespace

// A rebuild paints once, its final state: nothing of the tree is drawn while it is emptied,
// filled, re-expanded and scrolled, and it is scrolled as before, with the selection in view
// (folders sorted before A put the selection below the first page).
TEST(DemoCtrlRealTree, ARebuildPaintsOnlyItsFinalState)
{
    std::vector<TempTree::Entry> entries = {{L"A\\", 0}, {L"A\\deep\\", 0}, {L"A\\deep\\file.txt", 0}, {L"B\\", 0}};
    for (int i = 0; i < 80; ++i)
        entries.push_back({L"0-" + std::to_wstring(100 + i) + L"\\", 0});
    TempTree folder(entries);
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    tree.m_bShowFiles = true;
    ShowRoot(*pView, folder.Path());
    ASSERT_EQ(S_OK, tree.SelectItem(ItemFromPath(folder.PathOf(L"A\\deep")), true));
    PumpUntil([&] { return FirstVisiblePath(tree) != folder.Path(); }, 2000);
    HWND hTreeView = FindWindowExA(tree.GetSafeHwnd(), nullptr, "SysTreeView32", nullptr);
    ASSERT_TRUE(hTreeView);

    const std::wstring firstVisible = FirstVisiblePath(tree);
    ASSERT_NE(Narrow(folder.Path()), Narrow(firstVisible)) << "the selection lies below the first page";
    std::vector<std::string> events;
    TreeEventRecorder recorder(hTreeView, events);
    for (UINT command : {0u, UINT(ID_VIEW_REFRESH), UINT(ID_STYLE_HASLINES)}) {
        SCOPED_TRACE(command);
        events.clear();
        if (command)
            app.Command(command);
        else
            EXPECT_EQ(S_OK, tree.PopulateTree());
        PumpUntil([&] { return events.size() >= 4; }, 2000);
        ASSERT_GE(events.size(), 4u) << JoinLines(events);
        EXPECT_EQ(JoinLines({"redraw off", "change", "redraw on", "paint"}),
                  JoinLines(std::vector<std::string>(events.begin(), events.begin() + 4)));
        EXPECT_EQ(Narrow(folder.PathOf(L"A\\deep")), Narrow(SelectedPath(tree)));
        EXPECT_EQ(Narrow(firstVisible), Narrow(FirstVisiblePath(tree)));
        RECT client = {}, row = {};
        GetClientRect(hTreeView, &client);
        ASSERT_TRUE(TreeView_GetItemRect(hTreeView, TreeView_GetSelection(hTreeView), &row, TRUE));
        EXPECT_TRUE(row.top >= client.top && row.bottom <= client.bottom)
            << "the selected row at " << row.top << ".." << row.bottom << " of " << client.bottom;
    }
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
        PumpMessages();
        ASSERT_EQ(c.bExpand, IsExpanded(tree, item));
        if (c.command)
            app.Command(c.command);
        else
            EXPECT_EQ(S_OK, tree.PopulateTree());
        PumpMessages();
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
        PumpUntil([&] { return done(ChildNames(tree, FirstRoot(tree))); }, 5000);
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
