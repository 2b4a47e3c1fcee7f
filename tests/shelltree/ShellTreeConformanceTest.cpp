// Our namespace tree control answers as Windows' own does: results, windows a client may
// subclass, sinks that ignore events, the messages its tree view gets, rectangles and hit tests.
// Expected values are raw numbers, as Windows gives them or its documentation states them.
#include "ShellTreeFixtures.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A client's subclass of the usual kind: it keeps the procedure it replaced in GWLP_USERDATA
// and counts the messages it passes on.
LONG subclassedMessages = 0;

// Relies on the control leaving GWLP_USERDATA alone: if it stored something of its own there after
// the subclassing, the call below would go through a wrong pointer. CallWindowProcW is used
// because the value Windows returns for a procedure may be a handle rather than a callable
// address.
LRESULT CALLBACK clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++subclassedMessages;
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

// The old procedure is stored before clientProc is installed, since clientProc needs it from its
// first message on. A window must be subclassed this way just once: a second time would store
// clientProc as its own predecessor, and it would call itself without end.
void subclass(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(clientProc));
}

// As accessibility tools do: every window made on this thread is subclassed as it is created.
LRESULT CALLBACK subclassEveryWindow(int code, WPARAM wParam, LPARAM lParam)
{
    // Windows calls the hook with the new window's handle before that window gets WM_NCCREATE, so
    // even the creation messages pass through clientProc.
    if (code == HCBT_CREATEWND)
        subclass(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Whether the tree works: it expands its root, lists the children and moves the selection.
void expectAWorkingTree(INameSpaceTreeControl2* control, HWND tree, const TempTree& files)
{
    // Needs exactly the files "a" and "b" in the folder and an initialized control without roots.
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), treeTexts(tree, TreeView_GetRoot(tree)));
    ASSERT_EQ(S_OK, control->SetItemState(files.item(L"a").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
    // The key goes straight to the tree view, so no focus is needed. Down moves from "a" to "b",
    // the next row, which proves that input still gets through the subclass to the control.
    SendMessageW(tree, WM_KEYDOWN, VK_DOWN, 0);
    NSTCITEMSTATE state = 0;
    EXPECT_EQ(S_OK, control->GetItemState(files.item(L"b").get(), NSTCIS_SELECTED, &state));
    EXPECT_EQ(NSTCIS_SELECTED, state);
}

// Here the windows exist first and are subclassed afterwards, the host as well as the tree view
// inside it. Destroying the parent then sends the closing messages through clientProc too, and the
// count shows that they still reached the control.
TEST_F(ShellTreeControl, ClientsMaySubclassBothWindowsAfterInitialize)
{
    files.add(L"a");
    files.add(L"b");
    subclassedMessages = 0;
    subclass(GetParent(tree));
    subclass(tree);
    expectAWorkingTree(control.get(), tree, files);
    EXPECT_GT(subclassedMessages, 0);
    parent.destroy();
    EXPECT_EQ(1, ShellTreeLiveObjects()) << "only the control, which we still hold";
}

// Does without the fixture because the hook has to be in place before Initialize makes the
// windows.
TEST(ShellTreeSubclassing, ClientsMaySubclassBothWindowsAsTheyAreCreated)
{
    TempTree files;
    files.add(L"a");
    files.add(L"b");
    {
        ParentWindow parent;
        ComRef<INameSpaceTreeControl2> control;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(control.put())));
        subclassedMessages = 0;
        // Limited to this thread, which is why no module handle is needed for the procedure.
        HHOOK hook = SetWindowsHookExW(WH_CBT, subclassEveryWindow, nullptr, GetCurrentThreadId());
        ASSERT_NE(nullptr, hook);
        RECT rect = {0, 0, 300, 300};
        const HRESULT hr = control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS);
        // Removed before the result is checked, so that a failed Initialize cannot leave the hook
        // subclassing windows of later tests.
        UnhookWindowsHookEx(hook);
        ASSERT_EQ(S_OK, hr);
        HWND tree = treeOf(control.get());
        ASSERT_NE(nullptr, tree);
        // A control that installed its own procedure directly while the window was being created
        // would have displaced the client's.
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(clientProc), GetWindowLongPtrW(GetParent(tree), GWLP_WNDPROC))
            << "the client's subclass of the host window stays in place";
        expectAWorkingTree(control.get(), tree, files);
        EXPECT_GT(subclassedMessages, 0);
        // The last reference goes while the parent window still exists; the parent follows at the
        // end of the block. The live count is taken after both.
        control.reset();
    }
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

TEST_F(ShellTreeControl, ASinkThatIgnoresEventsStopsNothing)
{
    files.add(L"folder\\inner");
    files.add(L"second");
    for (HRESULT answer : {E_NOTIMPL, S_FALSE}) {
        SCOPED_TRACE(testing::Message() << "every answer 0x" << std::hex << answer);
        RecordingSink ignoring;
        ignoring.answerAll = answer;
        // Keys are the exception: a failure from OnKeyboardInput consumes the key, so a sink
        // that leaves keys to the tree answers a success there.
        for (const WPARAM key : {VK_RIGHT, VK_DOWN, VK_END})
            ignoring.keyAnswers[key] = S_OK;
        DWORD cookie = 0;
        ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&ignoring), &cookie));
        ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
        EXPECT_EQ((std::vector<std::wstring>{L"folder", L"second"}), treeTexts(tree, TreeView_GetRoot(tree)));
        ASSERT_EQ(S_OK, control->SetItemState(files.item(L"folder").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));

        SendMessageW(tree, WM_KEYDOWN, VK_RIGHT, 0);
        NSTCITEMSTATE state = 0;
        EXPECT_EQ(S_OK, control->GetItemState(files.item(L"folder").get(), NSTCIS_EXPANDED, &state));
        EXPECT_EQ(NSTCIS_EXPANDED, state) << "a key expands the folder";
        SendMessageW(tree, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(S_OK, control->GetItemState(files.item(L"folder\\inner").get(), NSTCIS_SELECTED, &state));
        EXPECT_EQ(NSTCIS_SELECTED, state) << "a key moves the selection";
        SendMessageW(tree, WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(S_OK, control->GetItemState(files.item(L"second").get(), NSTCIS_SELECTED, &state));
        EXPECT_EQ(NSTCIS_SELECTED, state) << "End goes to the last row";

        ASSERT_EQ(S_OK, control->RemoveAllRoots());
        ASSERT_EQ(S_OK, control->TreeUnadvise(cookie));
        EXPECT_EQ(1, ignoring.refs);
    }
}

// A sink offering none of the event interfaces.
class NoSink final : public IUnknown {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // The out pointer is cleared before this test, as COM requires of a refused interface.
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    LONG refs = 1;
};

TEST_F(ShellTreeControl, ResultsAreThoseWindowsGives)
{
    ComRef<INameSpaceTreeControl2> fresh;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(fresh.put())));
    HWND window = reinterpret_cast<HWND>(1);
    IShellItem* item = reinterpret_cast<IShellItem*>(1);
    IShellItemArray* array = reinterpret_cast<IShellItemArray*>(1);
    DWORD cookie = 0;
    NoSink none;
    RECT rect = {0, 0, 10, 10};
    struct Case {
        const char* call;
        HRESULT expected;
        std::function<HRESULT()> run;
    };
    const Case cases[] = {
        {"GetWindow before Initialize", 0x00000000, [&] { return IUnknown_GetWindow(fresh.get(), &window); }},
        {"AppendRoot before Initialize", static_cast<HRESULT>(0x80004005),
         [&] { return fresh->AppendRoot(files.item().get(), allItems, 0, nullptr); }},
        {"RemoveAllRoots before Initialize", static_cast<HRESULT>(0x80070057), [&] { return fresh->RemoveAllRoots(); }},
        {"Initialize with no parent", static_cast<HRESULT>(0x8007057E),
         [&] { return fresh->Initialize(nullptr, &rect, 0); }},
        {"Initialize with a bad parent", static_cast<HRESULT>(0x80070578),
         [&] { return fresh->Initialize(reinterpret_cast<HWND>(0x7FFF0), &rect, 0); }},
        {"RemoveAllRoots with no roots", static_cast<HRESULT>(0x80070057), [&] { return control->RemoveAllRoots(); }},
        {"GetRootItems with no roots", static_cast<HRESULT>(0x80070057), [&] { return control->GetRootItems(&array); }},
        {"RemoveRoot(NULL)", static_cast<HRESULT>(0x80004002), [&] { return control->RemoveRoot(nullptr); }},
        {"HitTest(NULL)", static_cast<HRESULT>(0x80004003), [&] { return control->HitTest(nullptr, &item); }},
        {"GetNextItem(NULL)", static_cast<HRESULT>(0x80004005),
         [&] { return control->GetNextItem(nullptr, NSTCGNI_CHILD, &item); }},
        {"TreeAdvise without event interfaces", static_cast<HRESULT>(0x80004005),
         [&] { return control->TreeAdvise(&none, &cookie); }},
        {"TreeUnadvise of an unknown cookie", 0x00000000, [&] { return control->TreeUnadvise(77); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.run()) << c.call;
    EXPECT_EQ(nullptr, window);
    EXPECT_EQ(nullptr, item);
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(1, none.refs);

}

TEST_F(ShellTreeControl, TreeUnadviseReleasesTheSinkWhateverTheCookie)
{
    for (const DWORD offset : {0u, 1u, 0x5EEDu, 0xFFFFFFFFu}) {
        DWORD cookie = 0;
        ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
        ASSERT_GT(sink.refs, 1);
        EXPECT_EQ(S_OK, control->TreeUnadvise(cookie + offset)) << "cookie + " << offset;
        EXPECT_EQ(1, sink.refs) << "every interface of the sink is released, cookie + " << offset;
        EXPECT_EQ(S_OK, control->TreeUnadvise(cookie + offset)) << "once more, cookie + " << offset;
        EXPECT_EQ(1, sink.refs) << "a second call changes nothing, cookie + " << offset;
    }
}

// The tree view's messages a subclass of it records, with the state fields of TVM_SETITEMW.
std::vector<std::string> recorded;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    char line[96] = "";
    if (msg == TVM_SETITEMW || msg == TVM_SETITEMA) {
        const auto* item = reinterpret_cast<const TVITEMEXW*>(lParam);
        snprintf(line, sizeof(line), "%s mask=0x%x state=0x%x/0x%x ex=0x%x", msg == TVM_SETITEMW ? "SETITEMW" : "SETITEMA",
                 item->mask, item->state, item->stateMask, (item->mask & TVIF_STATEEX) ? item->uStateEx : 0);
    } else if (msg == TVM_SELECTITEM) {
        snprintf(line, sizeof(line), "SELECTITEM");
    } else if (msg == TVM_ENSUREVISIBLE) {
        snprintf(line, sizeof(line), "ENSUREVISIBLE");
    } else if (msg == TVM_EXPAND) {
        snprintf(line, sizeof(line), "EXPAND 0x%x", static_cast<unsigned>(wParam));
    }
    if (line[0])
        recorded.push_back(line);
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

// The messages Windows' control sends its tree view for one SetItemState, as measured; their
// order, and which way TVM_EXPAND goes (the flags' EXPANDED alone), are Wine's control's.
// The states: SELECTED 0x1, EXPANDED 0x2, BOLD 0x4, DISABLED 0x8, SELECTEDNOEXPAND 0x10.
// TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2. TVIF_STATE = 0x8, TVIF_STATEEX = 0x100;
// TVIS_SELECTED = 0x2, TVIS_BOLD = 0x10; TVIS_EX_DISABLED = 0x2.
std::vector<std::string> windowsMessages(unsigned mask, unsigned flags)
{
    const unsigned set = mask & flags, either = mask | flags, differ = mask ^ flags;
    std::vector<std::string> expected;
    if (set & 0x1) {
        expected.push_back("SELECTITEM");
        expected.push_back("ENSUREVISIBLE");
    }
    if (set & 0x10)
        expected.push_back("SELECTITEM");
    if (either & 0x2)
        expected.push_back((flags & 0x2) ? "EXPAND 0x2" : "EXPAND 0x1");
    if ((mask & 0x8) || (differ & 0x13) || (either & 0x4) || (flags & 0x8)) {
        const unsigned stateMask = (differ & 0x2) ? 0 : ((differ & 0x1) ? 0x2 : 0) | ((either & 0x4) ? 0x10 : 0);
        char line[96];
        snprintf(line, sizeof(line), "SETITEMW mask=0x%x state=0x%x/0x%x ex=0x%x", (mask & 0x8) ? 0x108 : 0x8,
                 (set & 0x4) ? 0x10 : 0, stateMask, (mask & 0x8) && (set & 0x8) ? 0x2 : 0);
        expected.push_back(line);
    }
    return expected;
}

TEST_F(ShellTreeControl, SetItemStateSendsTheTreeViewWhatWindowsSendsForEveryMaskAndFlags)
{
    files.add(L"folder\\inner");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ComRef<IShellItem> folder = files.item(L"folder");
    ASSERT_EQ(S_OK, control->SetItemState(folder.get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    SetWindowLongPtrW(tree, GWLP_USERDATA, GetWindowLongPtrW(tree, GWLP_WNDPROC));
    SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingProc));
    int wrong = 0;
    for (unsigned mask = 0; mask < 32; ++mask) {
        for (unsigned flags = 0; flags < 32; ++flags) {
            recorded.clear();
            ASSERT_EQ(S_OK, control->SetItemState(folder.get(), mask, flags));
            const std::vector<std::string> expected = windowsMessages(mask, flags);
            if (expected == recorded || ++wrong > 8)
                continue;
            std::string seen, wanted;
            for (const auto& line : recorded)
                seen += line + "; ";
            for (const auto& line : expected)
                wanted += line + "; ";
            ADD_FAILURE() << "mask 0x" << std::hex << mask << " flags 0x" << flags << "\n expected: " << wanted
                          << "\n  sent: " << seen;
        }
    }
    EXPECT_EQ(0, wrong) << "pairs whose messages differ from Windows'";
}

TEST_F(ShellTreeControl, SetItemStateLeavesTheStatesWindowsShows)
{
    files.add(L"folder\\inner");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ComRef<IShellItem> folder = files.item(L"folder");
    struct Case {
        const char* what;
        NSTCITEMSTATE before;  // set first, with the same mask
        NSTCITEMSTATE mask, flags;
        NSTCITEMSTATE after;
    };
    // SELECTED 0x1, EXPANDED 0x2, BOLD 0x4, DISABLED 0x8, SELECTEDNOEXPAND 0x10.
    const Case cases[] = {
        {"expanding with every state in the mask clears the selection", 0x1, 0xFFFF, 0x2, 0x2},
        {"clearing all but disabled leaves a bold row bold", 0x4, 0xFFFF & ~0x8u, 0x0, 0x4},
        {"selecting while enabling leaves a disabled row unselected", 0xE, 0x9, 0x1, 0x6},
        {"selecting without expanding selects", 0x0, 0x10, 0x10, 0x1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, control->SetItemState(folder.get(), 0xD, 0));
        ASSERT_EQ(S_OK, control->SetItemState(folder.get(), NSTCIS_EXPANDED, 0));
        ASSERT_EQ(S_OK, control->SetItemState(root().get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
        ASSERT_EQ(S_OK, control->SetItemState(folder.get(), c.before, c.before));
        NSTCITEMSTATE state = 0;
        ASSERT_EQ(S_OK, control->GetItemState(folder.get(), 0xF, &state));
        ASSERT_EQ(c.before, state) << c.what << ": before";
        ASSERT_EQ(S_OK, control->SetItemState(folder.get(), c.mask, c.flags));
        EXPECT_EQ(S_OK, control->GetItemState(folder.get(), 0xF, &state));
        EXPECT_EQ(c.after, state) << c.what;
    }
}

// A tree view keeps the state image's index in four bits of the item's state, so what comes back
// is the number's low four bits: 17 is 0x11 and gives 1, and -1 has every bit set and gives 15.
// Setting such a number still succeeds.
TEST_F(ShellTreeControl, CustomStatesTakeAnyNumberAndGiveBackWhatTheImageShows)
{
    files.add(L"child");
    ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_CHECKBOXES, NSTCS_CHECKBOXES));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ComRef<IShellItem> child = files.item(L"child");
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {15, 15}, {17, 1}, {-1, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(S_OK, control->SetItemCustomState(child.get(), c.first)) << c.first;
        // A value no case expects, so a call that succeeds without writing is noticed.
        int shown = -7;
        EXPECT_EQ(S_OK, control->GetItemCustomState(child.get(), &shown));
        EXPECT_EQ(c.second, shown) << "set " << c.first;
    }
}

// GetItemRect gives screen coordinates and HitTest takes client coordinates of the control's
// window: a client maps the rectangle with MapWindowPoints(NULL, hwnd, ...) before hit-testing.
TEST_F(ShellTreeControl, AnItemsRectIsItsWholeRowOnTheScreenAndHitTestTakesClientPoints)
{
    files.add(L"first");
    files.add(L"second");
    SetWindowPos(parent.get(), nullptr, 37, 53, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    HWND window = nullptr;
    ASSERT_EQ(S_OK, IUnknown_GetWindow(control.get(), &window));
    RECT client;
    GetClientRect(tree, &client);
    POINT origin = {0, 0};
    ClientToScreen(tree, &origin);
    ASSERT_TRUE(origin.x >= 37 && origin.y >= 53) << "screen and client points differ";
    struct Case {
        const wchar_t* row;    // empty: the root
        int rowsDown;          // from the middle of the row's rectangle, mapped to the client
        const wchar_t* found;  // null: none
    };
    const Case cases[] = {
        {L"", 0, L""}, {L"first", 0, L"first"}, {L"second", 0, L"second"}, {L"first", 1, L"second"}, {L"second", 5, nullptr},
    };
    for (const Case& c : cases) {
        RECT rect = {};
        ASSERT_EQ(S_OK, control->GetItemRect(files.item(c.row).get(), &rect));
        EXPECT_EQ(origin.x, rect.left) << "the row starts at the tree's left edge";
        EXPECT_EQ(origin.x + client.right, rect.right) << "and ends at its right edge";
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        POINT point = {(rect.left + rect.right) / 2,
                       (rect.top + rect.bottom) / 2 + c.rowsDown * (rect.bottom - rect.top)};
        ComRef<IShellItem> hit;
        const std::string label = Narrow(c.row) + " + " + std::to_string(c.rowsDown) + " rows";
        EXPECT_EQ(c.found ? S_OK : S_FALSE, control->HitTest(&point, hit.put())) << label;
        EXPECT_EQ(c.found ? std::wstring(files.path(c.found)) : std::wstring(),
                  hit ? nameOf(hit.get(), SIGDN_FILESYSPATH) : std::wstring()) << label;
    }
    POINT corner = {0, 0};
    ComRef<IShellItem> first;
    ASSERT_EQ(S_OK, control->HitTest(&corner, first.put())) << "(0, 0) is on the first row";
    EXPECT_EQ(files.path(), nameOf(first.get(), SIGDN_FILESYSPATH));
}

// "b" goes in first, then "a" at -1 and "c" at 99. If -1 meant the end, as it does in some list
// interfaces, the result would be b, a, c.
TEST_F(ShellTreeControl, RootsGoWhereTheirIndexSays)
{
    files.add(L"a\\");
    files.add(L"b\\");
    files.add(L"c\\");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item(L"b").get(), allItems, NSTCRS_VISIBLE, nullptr));
    const std::pair<int, const wchar_t*> cases[] = {{-1, L"a"}, {99, L"c"}};
    for (const auto& c : cases)
        ASSERT_EQ(S_OK, control->InsertRoot(c.first, files.item(c.second).get(), allItems, NSTCRS_VISIBLE, nullptr));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), treeTexts(tree, TVI_ROOT))
        << "-1 puts the root first, past the end last";
}

TEST_F(ShellTreeControl, ARootNeverExpandedHasNoChildYet)
{
    files.add(L"inside");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_VISIBLE, &filter));
    // Forgets the events of adding the root, so that only what GetNextItem causes is examined.
    sink.log.clear();
    IShellItem* child = reinterpret_cast<IShellItem*>(1);
    // Asking for a child must not itself trigger the enumeration: the call fails, clears the
    // pointer, offers the filter nothing and reports no added item.
    EXPECT_EQ(E_FAIL, control->GetNextItem(files.item().get(), NSTCGNI_CHILD, &child));
    EXPECT_EQ(nullptr, child);
    EXPECT_TRUE(filter.offered.empty()) << "nothing was enumerated";
    EXPECT_TRUE(sink.calls("OnItemAdded").empty());

    // Expanding is what lists the folder; the same question then succeeds.
    ASSERT_EQ(S_OK, control->SetItemState(files.item().get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    ASSERT_EQ(S_OK, control->GetNextItem(files.item().get(), NSTCGNI_CHILD, &child));
    EXPECT_EQ(L"inside", nameOf(child));
    // Held in a plain pointer so that it could start as a non-null value, hence the release by
    // hand.
    child->Release();
    control->TreeUnadvise(cookie);
}

// A row's first expansion selects it when nothing is selected yet: so the first root appended
// expanded becomes the selection, and a later one leaves it where it is.
TEST_F(ShellTreeControl, AFirstExpansionSelectsOnlyWhenNothingIsSelected)
{
    files.add(L"a\\inside");
    files.add(L"b\\inside");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    struct Case {
        const char* what;
        NSTCROOTSTYLE first, second;
        bool expandFirst;  // a client's TVM_EXPAND of the first root after both are in
        const wchar_t* selected;
        size_t selectionEvents;
    };
    const Case cases[] = {
        {"two roots appended expanded", NSTCRS_EXPANDED, NSTCRS_EXPANDED, false, L"a", 1},
        {"an expanded root after a collapsed one", NSTCRS_VISIBLE, NSTCRS_EXPANDED, false, L"b", 1},
        {"a client's first expansion of a root", NSTCRS_VISIBLE, NSTCRS_VISIBLE, true, L"a", 1},
        {"a client's expansion with a selection", NSTCRS_VISIBLE, NSTCRS_EXPANDED, true, L"b", 1},
    };
    for (const Case& c : cases) {
        sink.log.clear();
        ASSERT_EQ(S_OK, control->AppendRoot(files.item(L"a").get(), allItems, c.first, nullptr)) << c.what;
        ASSERT_EQ(S_OK, control->AppendRoot(files.item(L"b").get(), allItems, c.second, nullptr)) << c.what;
        if (c.expandFirst)
            TreeView_Expand(tree, TreeView_GetRoot(tree), TVE_EXPAND);
        ComRef<IShellItemArray> selection;
        ComRef<IShellItem> selected;
        ASSERT_EQ(S_OK, control->GetSelectedItems(selection.put())) << c.what;
        ASSERT_EQ(S_OK, selection->GetItemAt(0, selected.put())) << c.what;
        EXPECT_EQ(files.path(c.selected), nameOf(selected.get(), SIGDN_FILESYSPATH)) << c.what;
        EXPECT_EQ(c.selectionEvents, sink.calls("OnSelectionChanged 1").size()) << c.what;
        ASSERT_EQ(S_OK, control->RemoveAllRoots());
    }
    control->TreeUnadvise(cookie);
}

} // namespace

namespace {

// Pixels other than the background in the expando's place of a row: left of its icon.
int expandoPixels(HWND tree, HTREEITEM row)
{
    RECT text = {};
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    std::memcpy(&text, &row, sizeof(row));
    // TRUE asks for the rectangle of the text alone, so its left edge is where the name begins and
    // the icon and expando lie to the left of it.
    if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)))
        return -1;
    const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
    HDC dc = GetDC(tree);
    // The top left pixel serves as the background colour, so nothing may be drawn there.
    const COLORREF background = GetPixel(dc, 0, 0);
    int count = 0;
    // With the text at 60 and an indent of 19, x runs from 60 - 16 - 19 = 25 up to 41, which is 17
    // columns. The start is held at 0 so that a row near the left edge does not read outside the
    // window.
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = std::max(0, static_cast<int>(text.left) - 16 - indent); x < text.left - 18; ++x)
            count += GetPixel(dc, x, y) != background;
    ReleaseDC(tree, dc);
    return count;
}

TEST_F(ShellTreeControl, AFolderKnownToBeEmptyShowsNoExpando)
{
    files.add(L"empty\\");
    files.add(L"full\\file");
    files.add(L"onlyFiles\\file");
    ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_HASLINES, 0));
    struct Case {
        SHCONTF flags;
        const wchar_t* folder;
        bool expando;
    };
    const Case cases[] = {
        {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, L"empty", false},
        {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, L"full", true},
        {SHCONTF_FOLDERS, L"onlyFiles", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), c.flags, NSTCRS_EXPANDED, nullptr));
        RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages();
        HTREEITEM row = findTreeItem(tree, TreeView_GetRoot(tree), c.folder);
        ASSERT_NE(nullptr, row) << Narrow(c.folder);
        const int pixels = expandoPixels(tree, row);
        EXPECT_EQ(c.expando, pixels > 0) << Narrow(c.folder) << " flags 0x" << std::hex << c.flags << ": " << std::dec
                                         << pixels << " pixels";
        ASSERT_EQ(S_OK, control->RemoveAllRoots());
    }
}

} // namespace
