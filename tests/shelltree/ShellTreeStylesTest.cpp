// Each style of our tree control, on and off, with what it measurably does: window style bits,
// row heights, where the tree view stands, what a click or the mouse over a row does, what is
// drawn. Styles that map to a tree-view style Wine's tree view lacks are given by the control.
#include "ShellTreeFixtures.h"
#include "ShellTree.h"
#include "MouseDrag.h"
#include "PumpUntil.h"
#include "styles/InfoTip.h"
#include <gtest/gtest.h>
#include <functional>
#include <windowsx.h>

namespace {

// Runs the whole control through its COM interface, in a real window and on a temporary folder.
// Each test makes a Tree, which creates the control, sets its styles and connects the recording
// sink; roots are appended afterwards, so the sink hears of them too. The fixture finds rows by
// name, plays mouse input and counts pixels, and the tests compare the result with tree-view
// state, item states and the sink's log. Sink and parent window are shared by the controls of one
// test, so logs and answers are reset between uses.
constexpr NSTCSTYLE baseStyle = NSTCS_HASEXPANDOS | NSTCS_ROOTHASEXPANDO | NSTCS_FULLROWSELECT;

// One control on the fixture's folder, made with the styles of one case.
class Tree {
public:
    // A failure in creating or initialising leaves tree null, which a test can check before going
    // on. Initialize takes a pointer to a non-const rectangle, hence the copy.
    Tree(HWND parent, const RECT& rect, NSTCSTYLE style, NSTCSTYLE2 style2, RecordingSink& sink)
    {
        CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control.put()));
        RECT area = rect;
        if (!control || FAILED(control->Initialize(parent, &area, style)))
            return;
        // The mask of all ones makes style2 replace every bit of the second style set, not just
        // add to it.
        control->SetControlStyle2(static_cast<NSTCSTYLE2>(~0u), style2);
        control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie);
        tree = treeOf(control.get());
    }
    ~Tree()
    {
        if (control && cookie)
            control->TreeUnadvise(cookie);
        // The host window can be asked for only while the control is held, but is destroyed after
        // the reference is dropped, so the handle is fetched first.
        HWND host = nullptr;
        if (control)
            IUnknown_GetWindow(control.get(), &host);
        control.reset();
        if (host)
            DestroyWindow(host);
    }
    // A copy would disconnect the same cookie and destroy the same window a second time.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    ComRef<INameSpaceTreeControl2> control;
    HWND tree = nullptr;
    DWORD cookie = 0;
};

class ShellTreeStyles : public testing::Test {
public:  // the cases' measures reach the fixture
    // Starting from zero means that an object left over at the end belongs to this test.
    void SetUp() override { ASSERT_EQ(0, ShellTreeLiveObjects()); }
    void TearDown() override
    {
        // The fixture's members are destroyed after TearDown, so the parent has to go here, before
        // the objects are counted.
        parent.destroy();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
    }

    // The row of `path`, a chain of names under the root's row.
    HTREEITEM row(HWND tree, std::initializer_list<const wchar_t*> path) const
    {
        HTREEITEM at = TreeView_GetRoot(tree);
        for (const wchar_t* name : path)
            at = at ? findTreeItem(tree, at, name) : nullptr;
        return at;
    }
    static POINT labelCentre(HWND tree, HTREEITEM at)
    {
        RECT rect = {};
        TreeView_GetItemRect(tree, at, &rect, TRUE);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static void mouse(HWND tree, POINT point, UINT down = 0, UINT up = 0)
    {
        POINT screen = point;
        ClientToScreen(tree, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        if (down) {
            PostMessageW(tree, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(point.x, point.y));
            PostMessageW(tree, up, 0, MAKELPARAM(point.x, point.y));
        }
        PumpMessages();
        UpdateWindow(tree);
    }
    static void click(HWND tree, HTREEITEM at) { mouse(tree, labelCentre(tree, at), WM_LBUTTONDOWN, WM_LBUTTONUP); }
    static bool expanded(HWND tree, HTREEITEM at)
    {
        return at && (TreeView_GetItemState(tree, at, TVIS_EXPANDED) & TVIS_EXPANDED);
    }
    static int pixels(HWND tree, const RECT& rect, const std::function<bool(COLORREF)>& kind)
    {
        UpdateWindow(tree);
        HDC dc = GetDC(tree);
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += kind(GetPixel(dc, x, y));
        ReleaseDC(tree, dc);
        return count;
    }
    static RECT fullRow(HWND tree, HTREEITEM at)
    {
        RECT rect = {};
        TreeView_GetItemRect(tree, at, &rect, FALSE);
        RECT client = {};
        GetClientRect(tree, &client);
        rect.right = client.right;
        return rect;
    }
    static bool reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60; }

    TempTree files;
    ParentWindow parent;
    RecordingSink sink;
    EmptyContextMenu menu;
};

// Where a click lands in the column of check boxes, in the host's coordinates.
struct CheckColumnTest {
    static constexpr int middle = 8;
};

// What a case measures on a control made with its styles.
using Measure = std::function<int(ShellTreeStyles&, Tree&)>;

struct StyleCase {
    const char* name;
    NSTCSTYLE style;
    NSTCSTYLE2 style2;
    // What measure must return with the case's styles and without them. The two differ, so a style
    // that does nothing fails one of the passes.
    int on, off;
    RECT rect;
    bool rooted;  // the fixture's folder is the control's expanded root
    Measure measure;
};

} // namespace

TEST_F(ShellTreeStyles, EachStyleHasItsEffectOnAndNoneOff)
{
    files.add(L"alpha\\inside\\");
    files.add(L"beta\\");
    files.add(L"one\\only\\deep\\");
    files.add(L"void\\");
    files.add(L"file");
    files.add(L"a rather long folder name\\and a longer folder name inside it\\");
    const RECT wide = {0, 0, 380, 400}, narrow = {0, 0, 120, 400};
    const StyleCase cases[] = {
        {"even height rounds an odd row height down", NSTCS_EVENHEIGHT, NSTCS2_DEFAULT, 16, 17, wide, true,
         [](ShellTreeStyles&, Tree& t) {
             SendMessageW(t.tree, TVM_SETITEMHEIGHT, 17, 0);
             return static_cast<int>(SendMessageW(t.tree, TVM_GETITEMHEIGHT, 0, 0));
         }},
        {"spring expand collapses the folder the selection leaves", NSTCS_SPRINGEXPAND, NSTCS2_DEFAULT, 0, 1, wide,
         true,
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM alpha = f.row(t.tree, {L"alpha"});
             click(t.tree, alpha);
             SendMessageW(t.tree, WM_KEYDOWN, VK_RIGHT, 0);
             const bool opened = expanded(t.tree, alpha);
             click(t.tree, f.row(t.tree, {L"beta"}));
             return opened && expanded(t.tree, alpha) ? 1 : 0;
         }},
        {"favorites mode draws no lines", NSTCS_FAVORITESMODE | NSTCS_HASLINES, NSTCS2_DEFAULT, 0, 1, wide, true,
         [](ShellTreeStyles&, Tree& t) { return (GetWindowLongPtrW(t.tree, GWL_STYLE) & TVS_HASLINES) ? 1 : 0; }},
        {"empty text shows the Empty line under a folder with nothing in it", NSTCS_EMPTYTEXT, NSTCS2_DEFAULT, 1, 0,
         wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM empty = f.row(t.tree, {L"void"});
             TreeView_Expand(t.tree, empty, TVE_EXPAND);
             return static_cast<int>(treeTexts(t.tree, empty).size());
         }},
        {"empty text writes into a tree with no rows", NSTCS_EMPTYTEXT, NSTCS2_DEFAULT, 1, 0, wide, false,
         [](ShellTreeStyles&, Tree& t) {
             RedrawWindow(t.tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
             const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
             return pixels(t.tree, {0, 0, 380, 40}, [grey](COLORREF c) { return c == grey; }) > 0 ? 1 : 0;
         }},
        {"auto horizontal scroll shifts the view to the selected row", NSTCS_AUTOHSCROLL, NSTCS2_DEFAULT, 1, 0,
         narrow, true,
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM outer = f.row(t.tree, {L"a rather long folder name"});
             TreeView_Expand(t.tree, outer, TVE_EXPAND);
             TreeView_SelectItem(t.tree, f.row(t.tree, {L"a rather long folder name", L"and a longer folder name inside it"}));
             RECT placed = {};
             GetWindowRect(t.tree, &placed);
             MapWindowPoints(nullptr, GetParent(t.tree), reinterpret_cast<POINT*>(&placed), 1);
             return placed.left < 0 ? 1 : 0;
         }},
        {"info tips show the sink's tip for the row under the mouse", NSTCS_NOINFOTIP, NSTCS2_DEFAULT, 0, 1, wide,
         true,
         [](ShellTreeStyles& f, Tree& t) {
             mouse(t.tree, labelCentre(t.tree, f.row(t.tree, {L"file"})));
             // The mouse rests there: the rest timer, when the move set it, is run at once.
             if (!KillTimer(t.tree, shelltree::InfoTip::restTimer))
                 return 0;
             SendMessageW(t.tree, WM_TIMER, shelltree::InfoTip::restTimer, 0);
             PumpMessages();
             return static_cast<int>(f.sink.calls("OnGetToolTip file").size());
         }},
        {"the tab button reports its own hit-test value", NSTCSTYLE(NSTCS_SHOWTABSBUTTON), NSTCS2_DEFAULT, NSTCEHT_ONITEMTABBUTTON,
         NSTCEHT_ONITEMRIGHT, wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             const RECT r = fullRow(t.tree, f.row(t.tree, {L"beta"}));
             mouse(t.tree, {r.right - 9, (r.top + r.bottom) / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP);
             const auto clicks = f.sink.calls("OnItemClick beta");
             return clicks.empty() ? -1 : std::stoi(clicks.back().substr(sizeof("OnItemClick beta")));
         }},
        {"the delete button is drawn red on the row under the mouse", NSTCS_SHOWDELETEBUTTON, NSTCS2_DEFAULT, 1, 0,
         wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM file = f.row(t.tree, {L"file"});
             mouse(t.tree, labelCentre(t.tree, file));
             return pixels(t.tree, fullRow(t.tree, file), reddish) > 0 ? 1 : 0;
         }},
        {"the refresh button is drawn on the row under the mouse", NSTCSTYLE(NSTCS_SHOWREFRESHBUTTON), NSTCS2_DEFAULT, 1, 0,
         wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM file = f.row(t.tree, {L"file"});
             mouse(t.tree, labelCentre(t.tree, file));
             RECT r = fullRow(t.tree, file);
             r.left = r.right - 40;
             const COLORREF face = GetSysColor(COLOR_BTNFACE);
             return pixels(t.tree, r, [face](COLORREF c) { return c == face; }) > 0 ? 1 : 0;
         }},
        {"no indent checks: every box stands in one column at the left edge, and a click there checks it",
         NSTCS_NOINDENTCHECKS | NSTCS_CHECKBOXES, NSTCS2_DEFAULT, 2, 1, wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             HWND host = GetParent(t.tree);
             const RECT r = fullRow(t.tree, f.row(t.tree, {L"file"}));
             POINT point = {CheckColumnTest::middle, (r.top + r.bottom) / 2};
             MapWindowPoints(t.tree, host, &point, 1);
             PostMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
             PostMessageW(host, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
             PumpMessages();
             int state = -1;
             t.control->GetItemCustomState(f.files.item(L"file").get(), &state);
             return state;
         }},
        {"display padding makes top-level rows taller", 0, NSTCS2_DISPLAYPADDING, 2, 1, wide, true,
         [](ShellTreeStyles&, Tree& t) {
             // Where the second row starts, in rows of the tree's item height.
             const RECT second = fullRow(t.tree, TreeView_GetChild(t.tree, TreeView_GetRoot(t.tree)));
             return static_cast<int>(second.top / SendMessageW(t.tree, TVM_GETITEMHEIGHT, 0, 0));
         }},
        {"the null space menu comes on a right click below the rows", 0, NSTCS2_SHOWNULLSPACEMENU, 1, 0, wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             f.sink.menuToOffer = &f.menu;
             mouse(t.tree, {200, 380}, WM_RBUTTONDOWN, WM_RBUTTONUP);
             f.sink.menuToOffer = nullptr;
             return static_cast<int>(f.sink.calls("OnBeforeContextMenu (null)").size());
         }},
        {"a single child folder opens with its parent unless told not to", 0, NTSCS2_NOSINGLETONAUTOEXPAND, 0, 1,
         wide, true,
         [](ShellTreeStyles& f, Tree& t) {
             TreeView_Expand(t.tree, f.row(t.tree, {L"one"}), TVE_EXPAND);
             return expanded(t.tree, f.row(t.tree, {L"one", L"only"})) ? 1 : 0;
         }},
    };
    for (const StyleCase& c : cases) {
        for (const bool on : {true, false}) {
            sink.log.clear();
            // Off, a case keeps the styles it needs besides its own: lines, check boxes.
            const NSTCSTYLE kept = c.style & (NSTCS_HASLINES | NSTCS_CHECKBOXES);
            Tree t(parent.get(), c.rect, baseStyle | (on ? c.style : kept), on ? c.style2 : NSTCS2_DEFAULT, sink);
            ASSERT_NE(nullptr, t.tree) << c.name;
            if (c.rooted) {
                ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
            }
            UpdateWindow(t.tree);
            EXPECT_EQ(on ? c.on : c.off, c.measure(*this, t)) << c.name << (on ? ", on" : ", off");
        }
    }
}

TEST_F(ShellTreeStyles, ACheckBoxClickMovesThroughEveryKindAndTellsTheSink)
{
    files.add(L"entry");
    struct Case {
        NSTCSTYLE kinds;
        // States are positions among the kinds in use, 1 being clear and 2 checked, so 3 is
        // partial in the second case but exclusion in the third.
        std::vector<int> states;  // after each click, from the clear box
        int afterIgnored;         // after one more click that the sink answers E_NOTIMPL
        int afterSpace;           // after the space bar then
    };
    // Every click goes on from the last state. With two states three clicks give 2, 1, 2, the
    // ignored one gives 1 and the space bar 2. With five, the fifth click wraps to 1, and the two
    // steps after it give 2 and 3.
    const Case cases[] = {
        {NSTCS_CHECKBOXES, {2, 1, 2}, 1, 2},
        {NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES, {2, 3, 1}, 2, 3},
        {NSTCS_CHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES, {2, 3, 1}, 2, 3},
        {NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_DIMMEDCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES,
         {2, 3, 4, 5, 1}, 2, 3},
    };
    for (const Case& c : cases) {
        Tree t(parent.get(), {0, 0, 380, 400}, baseStyle | c.kinds, NSTCS2_DEFAULT, sink);
        ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
        HTREEITEM entry = row(t.tree, {L"entry"});
        RECT label = {};
        TreeView_GetItemRect(t.tree, entry, &label, TRUE);
        TVHITTESTINFO hit = {};
        hit.pt = {label.left - 24, (label.top + label.bottom) / 2};  // the state image, left of the icon
        TreeView_HitTest(t.tree, &hit);
        // Makes sure that the 24 pixels really land on the box; otherwise the clicks below would
        // test something else.
        ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON) << std::hex << c.kinds;
        ComRef<IShellItem> item = files.item(L"entry");
        sink.log.clear();
        std::vector<int> seen;
        for (size_t i = 0; i < c.states.size(); ++i) {
            mouse(t.tree, hit.pt, WM_LBUTTONDOWN, WM_LBUTTONUP);
            int state = -1;
            t.control->GetItemCustomState(item.get(), &state);
            seen.push_back(state);
        }
        EXPECT_EQ(c.states, seen) << "kinds 0x" << std::hex << c.kinds;
        // One event for each click, none doubled.
        EXPECT_EQ(c.states.size(), sink.calls("OnBeforeStateImageChange entry").size());
        EXPECT_NE(entry, TreeView_GetSelection(t.tree)) << "a click on the box selects nothing";

        sink.stateImageAnswer = E_NOTIMPL;
        mouse(t.tree, hit.pt, WM_LBUTTONDOWN, WM_LBUTTONUP);
        int state = -1;
        t.control->GetItemCustomState(item.get(), &state);
        EXPECT_EQ(c.afterIgnored, state) << "a sink that ignores the event does not keep the box from changing";
        // The sink outlives this control, so its usual answer is put back before the space bar and
        // the next case.
        sink.stateImageAnswer = S_OK;

        // The space bar acts on the selected row, and the clicks on the box have left this one
        // unselected.
        TreeView_SelectItem(t.tree, entry);
        SendMessageW(t.tree, WM_KEYDOWN, VK_SPACE, 0);
        // Sent messages skip the translation that turns a key press into a character, so both are
        // sent by hand. Together they must move the box one step, not two.
        SendMessageW(t.tree, WM_CHAR, L' ', 0);
        t.control->GetItemCustomState(item.get(), &state);
        EXPECT_EQ(c.afterSpace, state) << "the space bar moves the selected box on by one, kinds 0x" << std::hex
                                       << c.kinds;
    }
}

// Whatever OnItemClick answers, a click does what a click does: on success only the control
// processes it, on failure the tree view too, and in both the row is selected, the expando
// opens, the box steps, the menu comes.
TEST_F(ShellTreeStyles, AClickDoesItsWorkWhateverTheSinkAnswers)
{
    files.add(L"folder\\inside");
    files.add(L"file");
    struct Action {
        const char* what;
        std::function<int(ShellTreeStyles&, Tree&)> click;  // 1 when the click did its work
    };
    const Action actions[] = {
        {"a label click selects the row",
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM file = f.row(t.tree, {L"file"});
             click(t.tree, file);
             return TreeView_GetSelection(t.tree) == file ? 1 : 0;
         }},
        {"an expando click opens the folder",
         [](ShellTreeStyles& f, Tree& t) {
             HTREEITEM folder = f.row(t.tree, {L"folder"});
             const POINT label = labelCentre(t.tree, folder);
             TVHITTESTINFO hit = {};
             for (hit.pt = {0, label.y}; hit.pt.x < label.x; ++hit.pt.x)
                 if (TreeView_HitTest(t.tree, &hit) == folder && (hit.flags & TVHT_ONITEMBUTTON))
                     break;
             mouse(t.tree, hit.pt, WM_LBUTTONDOWN, WM_LBUTTONUP);
             return expanded(t.tree, folder) ? 1 : 0;
         }},
        {"a check-box click steps the box",
         [](ShellTreeStyles& f, Tree& t) {
             const POINT label = labelCentre(t.tree, f.row(t.tree, {L"file"}));
             RECT text = {};
             TreeView_GetItemRect(t.tree, f.row(t.tree, {L"file"}), &text, TRUE);
             mouse(t.tree, {text.left - 24, label.y}, WM_LBUTTONDOWN, WM_LBUTTONUP);
             int state = -1;
             t.control->GetItemCustomState(f.files.item(L"file").get(), &state);
             return state == 2 ? 1 : 0;
         }},
        {"a right click brings the menu",
         [](ShellTreeStyles& f, Tree& t) {
             f.sink.menuToOffer = &f.menu;
             mouse(t.tree, labelCentre(t.tree, f.row(t.tree, {L"file"})), WM_RBUTTONDOWN, WM_RBUTTONUP);
             f.sink.menuToOffer = nullptr;
             return static_cast<int>(f.sink.calls("OnBeforeContextMenu file").size());
         }},
    };
    for (const Action& a : actions) {
        for (const HRESULT answer : {S_OK, S_FALSE, E_NOTIMPL, E_FAIL}) {
            Tree t(parent.get(), {0, 0, 380, 400}, baseStyle | NSTCS_CHECKBOXES, NSTCS2_DEFAULT, sink);
            ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
            UpdateWindow(t.tree);
            sink.log.clear();
            sink.clickAnswer = answer;
            EXPECT_EQ(1, a.click(*this, t)) << a.what << ", answer 0x" << std::hex << answer;
            EXPECT_EQ(1u, sink.calls("OnItemClick").size()) << a.what << ", answer 0x" << std::hex << answer;
            sink.clickAnswer.reset();
        }
    }
}

TEST_F(ShellTreeStyles, RowButtonsGoWithTheRowUnderTheMouse)
{
    files.add(L"first");
    files.add(L"second");
    Tree t(parent.get(), {0, 0, 380, 400}, baseStyle | NSTCS_SHOWDELETEBUTTON, NSTCS2_DEFAULT, sink);
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    HTREEITEM first = row(t.tree, {L"first"});
    mouse(t.tree, labelCentre(t.tree, first));
    RECT client = {};
    GetClientRect(t.tree, &client);
    EXPECT_GT(pixels(t.tree, fullRow(t.tree, first), reddish), 0);
    // Equal counts for the row and the whole client area mean that no red lies outside the row.
    EXPECT_EQ(pixels(t.tree, fullRow(t.tree, first), reddish), pixels(t.tree, client, reddish))
        << "only the row under the mouse has them";

    // The rows go and come back, perhaps with the same handles: none is under the mouse now.
    ASSERT_EQ(S_OK, t.control->RemoveAllRoots());
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    // Repaints at once with no new mouse message, so a button drawn now could come only from a
    // remembered row.
    RedrawWindow(t.tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(0, pixels(t.tree, client, reddish));
}

namespace {

BOOL CALLBACK noteShownTip(HWND h, LPARAM out)
{
    wchar_t cls[32] = L"";
    GetClassNameW(h, cls, ARRAYSIZE(cls));
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(h))
        return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
}

// The thread's info tip when it is shown, else null.
HWND shownTip()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), noteShownTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

// A tip stands below the pointer over the rows after it; it passes the mouse through: a click on
// it selects the row under it, and moving there takes the tip away.
TEST_F(ShellTreeStyles, AClickOnAShownTipReachesTheRowUnderIt)
{
    for (const wchar_t* name : {L"a1", L"a2", L"a3", L"a4", L"a5"})
        files.add(name);
    Tree t(parent.get(), {0, 0, 380, 400}, baseStyle, NSTCS2_DEFAULT, sink);
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    SetForegroundWindow(GetAncestor(parent.get(), GA_ROOT));
    UpdateWindow(t.tree);
    const HTREEITEM rested = row(t.tree, {L"a1"});
    mouse(t.tree, labelCentre(t.tree, rested));
    ASSERT_TRUE(PumpUntil([] { return shownTip() != nullptr; }, 3000)) << "the tip shows";
    RECT tip = {};
    GetWindowRect(shownTip(), &tip);
    TVHITTESTINFO hit = {};
    hit.pt = {tip.left + 8, (tip.top + tip.bottom) / 2};
    const POINT screen = hit.pt;
    ScreenToClient(t.tree, &hit.pt);
    const HTREEITEM covered = TreeView_HitTest(t.tree, &hit);
    ASSERT_NE(nullptr, covered) << "the tip covers a row";
    ASSERT_NE(rested, covered);

    ClickWithMouse(screen);
    EXPECT_TRUE(PumpUntil([&] { return TreeView_GetSelection(t.tree) == covered; }, 3000))
        << "the click reached the row under the tip";
    EXPECT_EQ(nullptr, shownTip()) << "the pointer moved: the tip went";
}

namespace {

// A menu of one command that opens a modeless window owned by the window it is invoked with, as
// the shell's Properties does, and records that owner.
class ModelessCommandMenu final : public IContextMenu {
public:
    ~ModelessCommandMenu()
    {
        if (opened)
            DestroyWindow(opened);
    }
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(ModelessCommandMenu, IContextMenu), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT) override
    {
        InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, first, L"Properties");
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1);
    }
    IFACEMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* invoke) override
    {
        owner = invoke->hwnd;
        opened = CreateWindowExW(0, L"STATIC", L"sheet", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100, owner,
                                 nullptr, nullptr, nullptr);
        SetForegroundWindow(opened);
        SetFocus(opened);
        return S_OK;
    }
    IFACEMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }

    LONG refs = 1;
    HWND owner = nullptr;
    HWND opened = nullptr;
};

} // namespace

// A command's window is owned by the tree's top-level window, not by the control's child window,
// so that it leaves the tree working; when it closes, the focus is back in the tree.
TEST_F(ShellTreeStyles, ACommandsWindowIsOwnedByTheTopLevelWindowAndGivesTheFocusBack)
{
    files.add(L"entry");
    Tree t(parent.get(), {0, 0, 380, 400}, baseStyle, NSTCS2_DEFAULT, sink);
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    SetForegroundWindow(GetAncestor(parent.get(), GA_ROOT));
    SetFocus(t.tree);
    PumpMessages();
    ASSERT_EQ(t.tree, GetFocus());
    ModelessCommandMenu menu;
    sink.menuToOffer = &menu;
    // The menu's loop takes the keys waiting: the first command is chosen.
    PostMessageW(t.tree, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(t.tree, WM_KEYDOWN, VK_RETURN, 0);
    POINT screen = labelCentre(t.tree, row(t.tree, {L"entry"}));
    ClientToScreen(t.tree, &screen);
    SendMessageW(GetParent(t.tree), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t.tree), MAKELPARAM(screen.x, screen.y));
    sink.menuToOffer = nullptr;
    ASSERT_NE(nullptr, menu.opened) << "the command ran";
    EXPECT_EQ(GetAncestor(parent.get(), GA_ROOT), menu.owner) << "the top-level window owns the command's windows";
    PumpMessages();
    EXPECT_NE(t.tree, GetFocus()) << "the command's window has the focus";

    DestroyWindow(std::exchange(menu.opened, nullptr));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == t.tree; }, 3000)) << "the focus is back in the tree";
    EXPECT_EQ(1, menu.refs) << "the control keeps no reference to the menu";
}

TEST_F(ShellTreeStyles, TheEmptyLineIsNoItemToTheInterface)
{
    files.add(L"void\\");
    files.add(L"zeta\\");
    Tree t(parent.get(), {0, 0, 380, 400}, baseStyle | NSTCS_EMPTYTEXT, NSTCS2_DEFAULT, sink);
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    HTREEITEM empty = row(t.tree, {L"void"});
    TreeView_Expand(t.tree, empty, TVE_EXPAND);
    ASSERT_EQ(std::vector<std::wstring>{L"Empty"}, treeTexts(t.tree, empty));
    ComRef<IShellItem> found;
    // The tree view does have a child row here, yet the interface reports none, because the line
    // stands for no shell item.
    EXPECT_EQ(E_FAIL, t.control->GetNextItem(files.item(L"void").get(), NSTCGNI_CHILD, found.put()));
    ASSERT_EQ(S_OK, t.control->GetNextItem(files.item(L"void").get(), NSTCGNI_NEXTVISIBLE, found.put()));
    EXPECT_EQ(L"zeta", nameOf(found.get())) << "the walk goes past the line";
    // Lets go of the item from the walk forward, so the next check cannot be met by a leftover.
    found.reset();
    ASSERT_EQ(S_OK, t.control->GetNextItem(files.item(L"zeta").get(), NSTCGNI_PREVVISIBLE, found.put()));
    EXPECT_EQ(L"void", nameOf(found.get()));

    TreeView_SelectItem(t.tree, TreeView_GetChild(t.tree, empty));
    // The line is looked up again and compared with the selection after a direct request to select
    // it, which the control must turn down.
    EXPECT_NE(TreeView_GetChild(t.tree, empty), TreeView_GetSelection(t.tree)) << "the line is never selected";
}

// A hidden folder (SFGAO_GHOSTED) shows its icon faded, as Windows' control draws it: its pixels
// are the plain folder's blended toward the background.
TEST_F(ShellTreeStyles, AHiddenItemsIconIsDrawnFaded)
{
    files.add(L"plain\\");
    files.add(L"secret\\", FILE_ATTRIBUTE_HIDDEN);
    Tree t(parent.get(), {0, 0, 380, 400}, baseStyle, NSTCS2_DEFAULT, sink);
    ASSERT_EQ(S_OK, t.control->AppendRoot(files.item().get(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN,
                                          NSTCRS_EXPANDED, nullptr));
    HTREEITEM plain = row(t.tree, {L"plain"}), secret = row(t.tree, {L"secret"});
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, secret);
    RedrawWindow(t.tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The icon stands left of the label, as wide as the image list's images.
    int cx = 16, cy = 16;
    ImageList_GetIconSize(TreeView_GetImageList(t.tree, TVSIL_NORMAL), &cx, &cy);
    const auto iconRect = [&](HTREEITEM at) {
        RECT label = {};
        TreeView_GetItemRect(t.tree, at, &label, TRUE);
        return RECT{label.left - cx - 3, label.top, label.left, label.bottom};
    };
    const RECT a = iconRect(plain), b = iconRect(secret);
    HDC dc = GetDC(t.tree);
    const COLORREF background = TreeView_GetBkColor(t.tree) == static_cast<COLORREF>(-1)
                                    ? GetSysColor(COLOR_WINDOW) : TreeView_GetBkColor(t.tree);
    const auto distance = [](COLORREF x, COLORREF y) {
        return abs(GetRValue(x) - GetRValue(y)) + abs(GetGValue(x) - GetGValue(y)) + abs(GetBValue(x) - GetBValue(y));
    };
    long plainFromBackground = 0, secretFromBackground = 0;
    int differing = 0;
    for (int y = 0; y < a.bottom - a.top; ++y)
        for (int x = 0; x < a.right - a.left; ++x) {
            const COLORREF p = GetPixel(dc, a.left + x, a.top + y), s = GetPixel(dc, b.left + x, b.top + y);
            plainFromBackground += distance(p, background);
            secretFromBackground += distance(s, background);
            differing += p != s;
        }
    ReleaseDC(t.tree, dc);
    EXPECT_GT(plainFromBackground, 0) << "the plain folder's icon is drawn";
    EXPECT_GT(differing, 0) << "the hidden folder's icon differs from the plain one";
    EXPECT_LT(secretFromBackground * 10, plainFromBackground * 9) << "and is nearer the background";
}
