// CWnd against real windows: message maps chained through base classes,
// creation (OnCreate runs inside CreateEx), subclassing an existing window,
// the permanent and temporary handle maps, and exceptions in handlers.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test sends messages to a live window and compares the text that the handlers left behind. A
// handler appends one entry with its decoded arguments to this shared log or to its object's own,
// and Joined turns the log into one string, so a single comparison covers which handlers ran, with
// what and in which order. Nothing empties this log between tests. A test that compares it clears
// it right before the step it checks, because creating a window already sends messages that the
// probes record.
std::vector<std::string> g_log;

// Formats into a fixed buffer; vsnprintf cuts a longer text at 255 characters and still terminates
// it. The variable arguments are not converted to fit the format, which is why callers cast
// WPARAM, LPARAM and UINT_PTR, 64 bits wide in a 64-bit build, down to what %d or %u reads.
std::string Fmt(const char* format, ...)
{
    char sz[256];
    va_list args;
    va_start(args, format);
    vsnprintf(sz, sizeof(sz), format, args);
    va_end(args);
    return sz;
}

// The separator goes in only once s has text, so "a" and "b" give "a | b". An empty log gives "",
// which the tables use to say that no handler ran.
std::string Joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v)
        s += (s.empty() ? "" : " | ") + e;
    return s;
}

// Windows picks these numbers at run time, so they can't be constants in a message map. They are
// defined ahead of the maps that refer to them.
UINT g_nRegistered = ::RegisterWindowMessage("FwWndTestRegistered");
UINT g_nRegisteredToo = ::RegisterWindowMessage("FwWndTestRegisteredToo");

// Its handlers don't pass messages on to CWnd, so the log entry and the return value are all that
// a message leaves behind.
class CBaseProbe : public CWnd {
public:
    afx_msg void OnSize(UINT nType, int cx, int cy) { g_log.push_back(Fmt("Base::OnSize %u %d %d", nType, cx, cy)); }
    afx_msg void OnMove(int x, int y) { g_log.push_back(Fmt("Base::OnMove %d %d", x, y)); }
    afx_msg void OnTimer(UINT_PTR nID) { g_log.push_back(Fmt("Base::OnTimer %u", (unsigned)nID)); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRep, UINT nFlags)
    {
        g_log.push_back(Fmt("Base::OnKeyDown %u %u %u", nChar, nRep, nFlags));
    }
    afx_msg LRESULT OnApp(WPARAM w, LPARAM l)
    {
        g_log.push_back(Fmt("Base::OnApp %d %d", (int)w, (int)l));
        // The default window procedure answers an unknown WM_APP message with 0, so 77 at the
        // sender proves that the handler's own result came back.
        return 77;
    }
    DECLARE_MESSAGE_MAP()
};

// Move, timer and WM_APP + 1 have entries here and none in CDerivedProbe's map, so a derived
// window handles them only if the lookup goes on into the base map. Size and key-down stand in
// both, and there the derived entry must win.
BEGIN_MESSAGE_MAP(CBaseProbe, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_APP + 1, &CBaseProbe::OnApp)
END_MESSAGE_MAP()

class CDerivedProbe : public CBaseProbe {
public:
    afx_msg void OnSize(UINT nType, int cx, int cy) { g_log.push_back(Fmt("Derived::OnSize %u %d %d", nType, cx, cy)); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRep, UINT nFlags)
    {
        g_log.push_back("Derived::OnKeyDown");
        // The lookup stops at the first matching entry, so the base handler runs only because of
        // this direct call. That gives the two log entries, in this order, that the WM_KEYDOWN
        // case expects.
        CBaseProbe::OnKeyDown(nChar, nRep, nFlags);
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        // 0x1234 is no real device context. The handler may compare the handle inside the CDC but
        // must not draw with it.
        g_log.push_back(Fmt("OnEraseBkgnd dc=%d", pDC != nullptr && pDC->m_hDC == (HDC)0x1234));
        return TRUE;
    }
    // The test sends the window's own handle as the other window. The comparison holds only if the
    // handle is turned into the permanent object, this, and not into a temporary one.
    afx_msg void OnSetFocus(CWnd* pOld) { g_log.push_back(Fmt("OnSetFocus %d", pOld == this)); }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt)
    {
        g_log.push_back(Fmt("OnContextMenu %d %d %d", pWnd == this, (int)pt.x, (int)pt.y));
    }
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMin)
    {
        // The state is the low word of wParam and the minimized flag the high word; a zero lParam
        // has to arrive as a null pointer.
        g_log.push_back(Fmt("OnActivate %u %d %d", nState, pOther == nullptr, bMin));
    }
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivate, CWnd* pDeactivate)
    {
        // An MDI child gets the window losing activation in wParam and the one gaining it in
        // lParam. There is no flag in the message: bActivate is 1 here because lParam names this
        // very window.
        g_log.push_back(Fmt("OnMDIActivate %d %d %d", bActivate, pActivate == this, pDeactivate == nullptr));
    }
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSys)
    {
        // 0x99 is a made-up menu handle, good for comparing only.
        g_log.push_back(Fmt("OnInitMenuPopup %d %u %d", pMenu != nullptr && pMenu->m_hMenu == (HMENU)0x99, nIndex, bSys));
    }
    afx_msg void OnMenuSelect(UINT nItem, UINT nFlags, HMENU hSys)
    {
        // The flags are printed in hexadecimal, so MF_POPUP shows as 10.
        g_log.push_back(Fmt("OnMenuSelect %u %x %d", nItem, nFlags, hSys == nullptr));
    }
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho) { g_log.push_back(Fmt("OnEnterIdle %u %d", nWhy, pWho == this)); }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHit, UINT msg)
    {
        g_log.push_back(Fmt("OnSetCursor %d %u %x", pWnd == this, nHit, msg));
        return TRUE;
    }
    afx_msg int OnMouseActivate(CWnd*, UINT nHit, UINT msg)
    {
        g_log.push_back(Fmt("OnMouseActivate %u %x", nHit, msg));
        return MA_NOACTIVATE;
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt)
    {
        g_log.push_back(Fmt("OnLButtonDown %u %d %d", nFlags, (int)pt.x, (int)pt.y));
    }
    afx_msg void OnChar(UINT nChar, UINT nRep, UINT) { g_log.push_back(Fmt("OnChar %c %u", (char)nChar, nRep)); }
    afx_msg BOOL OnNcActivate(BOOL bActive)
    {
        g_log.push_back(Fmt("OnNcActivate %d", bActive));
        return FALSE;
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* p) { g_log.push_back(Fmt("OnGetMinMaxInfo %d", (int)p->ptMaxSize.x)); }
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpsz)
    {
        // Passing a null pointer to %s is undefined, hence the substitute text. Using %s for an
        // LPCTSTR in a narrow format also ties these tests to a build without UNICODE.
        g_log.push_back(Fmt("OnSettingChange %u %s", uFlags, lpsz ? lpsz : "(null)"));
    }
    afx_msg BOOL OnQueryEndSession()
    {
        g_log.push_back("OnQueryEndSession");
        // The default procedure would agree with TRUE, so the FALSE seen by the sender can only be
        // this handler's.
        return FALSE;
    }
    // The command is not passed on to the default procedure, so SC_KEYMENU does not start menu
    // mode and hold up the test.
    afx_msg void OnSysCommand(UINT nID, LPARAM) { g_log.push_back(Fmt("OnSysCommand %x", nID)); }
    // Serves two map entries, one for each registered message; the wParam in the log, 6 or 8,
    // tells which of them was sent.
    afx_msg LRESULT OnRegistered(WPARAM w, LPARAM)
    {
        g_log.push_back(Fmt("OnRegistered %d", (int)w));
        return 5;
    }
    DECLARE_MESSAGE_MAP()
};

// The last two entries cover both ways to map a registered message: ON_REGISTERED_MESSAGE refers
// to the variable, while ON_MESSAGE takes the number, so the variable must be set before the entry
// is initialized.
BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_CONTEXTMENU()
    ON_WM_ACTIVATE()
    ON_WM_MDIACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_CHAR()
    ON_WM_NCACTIVATE()
    ON_WM_GETMINMAXINFO()
    ON_WM_SETTINGCHANGE()
    ON_WM_QUERYENDSESSION()
    ON_WM_SYSCOMMAND()
    ON_REGISTERED_MESSAGE(g_nRegistered, &CDerivedProbe::OnRegistered)
    ON_MESSAGE(g_nRegisteredToo, &CDerivedProbe::OnRegistered)
END_MESSAGE_MAP()

RECT Rect(int l, int t, int r, int b)
{
    // The arguments are edges, not a size: Rect(1, 2, 31, 22) is 30 wide and 20 high.
    RECT rc = {l, t, r, b};
    return rc;
}

// Sends each message straight to the window and checks both the log and the result, so wrong
// unpacking of the parameters shows as well as a wrong handler.
TEST(MessageMap, MessagesReachTheHandlersOfDerivedAndBaseMaps)
{
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "probe", WS_POPUP, Rect(0, 0, 50, 50), nullptr, 0));
    const HWND h = wnd.m_hWnd;
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        std::string expected;
    };
    // Its address travels in lParam, so it must live until the loop below has sent
    // WM_GETMINMAXINFO.
    MINMAXINFO mmi = {};
    mmi.ptMaxSize.x = 640;
    // Negative coordinates check sign extension: MAKELPARAM(-5, 7) stores 0xFFFB in the low word,
    // which must come out as -5 and not 65531. For the key-down, the low word 3 is the repeat
    // count and the high word 0x1E is the flags, logged as 30.
    const Case cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), 0, "Derived::OnSize 2 300 200"},
        {WM_MOVE, 0, MAKELPARAM(-5, 7), 0, "Base::OnMove -5 7"},
        {WM_TIMER, 42, 0, 0, "Base::OnTimer 42"},
        {WM_KEYDOWN, 'A', MAKELPARAM(3, 0x1E), 0, "Derived::OnKeyDown | Base::OnKeyDown 65 3 30"},
        {WM_APP + 1, 8, 9, 77, "Base::OnApp 8 9"},
        {WM_ERASEBKGND, 0x1234, 0, TRUE, "OnEraseBkgnd dc=1"},
        {WM_SETFOCUS, (WPARAM)h, 0, 0, "OnSetFocus 1"},
        {WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(-10, 20), 0, "OnContextMenu 1 -10 20"},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, 0, "OnActivate 2 1 1"},
        {WM_MDIACTIVATE, 0, (LPARAM)h, 0, "OnMDIActivate 1 1 1"},
        {WM_INITMENUPOPUP, 0x99, MAKELPARAM(3, 1), 0, "OnInitMenuPopup 1 3 1"},
        {WM_MENUSELECT, MAKEWPARAM(40001, MF_POPUP), 0, 0, "OnMenuSelect 40001 10 1"},
        {WM_ENTERIDLE, MSGF_MENU, (LPARAM)h, 0, "OnEnterIdle 2 1"},
        {WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), TRUE, "OnSetCursor 1 1 200"},
        {WM_MOUSEACTIVATE, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), MA_NOACTIVATE, "OnMouseActivate 1 201"},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 4), 0, "OnLButtonDown 1 -3 4"},
        {WM_CHAR, 'x', 2, 0, "OnChar x 2"},
        {WM_NCACTIVATE, TRUE, 0, FALSE, "OnNcActivate 1"},
        {WM_GETMINMAXINFO, 0, (LPARAM)&mmi, 0, "OnGetMinMaxInfo 640"},
        {WM_SETTINGCHANGE, 47, (LPARAM) "Policy", 0, "OnSettingChange 47 Policy"},
        {WM_QUERYENDSESSION, 0, 0, FALSE, "OnQueryEndSession"},
        {WM_SYSCOMMAND, SC_KEYMENU, 0, 0, "OnSysCommand f100"},
        {g_nRegistered, 6, 0, 5, "OnRegistered 6"},
        {g_nRegisteredToo, 8, 0, 5, "OnRegistered 8"},
    };
    for (const Case& c : cases) {
        // Drops what creation or the previous case logged, so that each case sees its own message
        // alone.
        g_log.clear();
        const LRESULT r = ::SendMessage(h, c.msg, c.w, c.l);
        EXPECT_EQ(c.expected, Joined(g_log)) << "message 0x" << std::hex << c.msg;
        EXPECT_EQ(c.result, r) << "message 0x" << std::hex << c.msg;
    }
    // A message without an entry goes to the window class's procedure.
    g_log.clear();
    ::SendMessage(h, WM_SETTEXT, 0, (LPARAM) "renamed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("renamed", text);
    EXPECT_TRUE(g_log.empty()) << Joined(g_log);
    EXPECT_TRUE(wnd.DestroyWindow());
    // The object lets go of the handle while the window is being destroyed, so wnd's destructor
    // has no window left to deal with.
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------
class CCreateProbe : public CWnd {
public:
    // The modes fail at different depths: kRefusePreCreate before any window exists, kRefuse and
    // kThrow within WM_CREATE, when the handle is already attached to the object.
    enum Mode { kAccept, kRefuse, kThrow, kRefusePreCreate };
    explicit CCreateProbe(Mode mode) : m_mode(mode) {}

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The mode is tested first, so a refusal skips the base class and no window message is
        // ever sent.
        return m_mode != kRefusePreCreate && CWnd::PreCreateWindow(cs);
    }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        // Logs attached=1 only if the handle is already in the permanent map at this point,
        // although CreateEx has yet to return it to the caller.
        m_log.push_back(Fmt("OnNcCreate attached=%d", FromHandlePermanent(m_hWnd) == this));
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // 0x77 is a marker that the test hands to CreateEx as its last argument; finding it here
        // shows that the pointer came through unchanged.
        m_log.push_back(Fmt("OnCreate attached=%d param=%d", FromHandlePermanent(m_hWnd) == this,
                            lpcs->lpCreateParams == (void*)0x77));
        // The test has no try block, so the exception must end inside CreateEx and come out as
        // FALSE, just like the -1 below.
        if (m_mode == kThrow)
            AfxThrowMemoryException();
        if (m_mode == kRefuse)
            return -1;
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnDestroy()
    {
        m_log.push_back("OnDestroy");
        CWnd::OnDestroy();
    }
    // Runs last, when m_hWnd is already null, hence hwnd=0 in the expected logs. It must not
    // delete the object, since the tests keep these probes on the stack.
    void PostNcDestroy() override { m_log.push_back(Fmt("PostNcDestroy hwnd=%d", m_hWnd != nullptr)); }

    Mode m_mode;
    // Kept per object and not in g_log, so each case starts with an empty log that CreateEx fills.
    std::vector<std::string> m_log;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateProbe, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Creation, OnCreateRunsInsideCreateExAndFailuresCleanUp)
{
    struct Case {
        CCreateProbe::Mode mode;
        BOOL created;
        std::string log;
    };
    // Every failure ends with exactly one PostNcDestroy, even for kRefusePreCreate, where no
    // window existed to send WM_NCDESTROY. Code that cleans up in PostNcDestroy can count on that.
    const Case cases[] = {
        {CCreateProbe::kAccept, TRUE, "OnNcCreate attached=1 | OnCreate attached=1 param=1"},
        {CCreateProbe::kRefuse, FALSE, "OnNcCreate attached=1 | OnCreate attached=1 param=1 | PostNcDestroy hwnd=0"},
        {CCreateProbe::kThrow, FALSE, "OnNcCreate attached=1 | OnCreate attached=1 param=1 | PostNcDestroy hwnd=0"},
        {CCreateProbe::kRefusePreCreate, FALSE, "PostNcDestroy hwnd=0"},
    };
    for (const Case& c : cases) {
        CCreateProbe wnd(c.mode);
        const BOOL created =
            wnd.CreateEx(0, nullptr, "create", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, (LPVOID)0x77);
        EXPECT_EQ(c.created, created) << "mode " << c.mode;
        // Whether a refused window still gets WM_DESTROY differs between systems.
        if (!created)
            wnd.m_log.erase(std::remove(wnd.m_log.begin(), wnd.m_log.end(), "OnDestroy"), wnd.m_log.end());
        EXPECT_EQ(c.log, Joined(wnd.m_log)) << "mode " << c.mode;
        EXPECT_EQ(c.created, wnd.m_hWnd != nullptr) << "mode " << c.mode;
        if (created) {
            wnd.m_log.clear();
            // Saved first because DestroyWindow clears m_hWnd, and the old value is needed to show
            // that the map entry is gone too.
            const HWND h = wnd.m_hWnd;
            EXPECT_TRUE(wnd.DestroyWindow());
            EXPECT_EQ("OnDestroy | PostNcDestroy hwnd=0", Joined(wnd.m_log));
            EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
        }
    }
}

// Stands in for a frame: a window that says it is one and takes keys first.
class CFakeFrame : public CWnd {
public:
    BOOL IsFrameWnd() const override { return TRUE; }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        g_log.push_back(Fmt("frame PreTranslate %x", pMsg->message));
        // Takes key-down messages only, so the walks below can show both a message that is taken
        // and one that passes everybody.
        return pMsg->message == WM_KEYDOWN;
    }
};

class CPreTranslateChild : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        g_log.push_back(Fmt("child PreTranslate %x", pMsg->message));
        // FALSE hands the message on to the next window up.
        return FALSE;
    }
};

TEST(Creation, ChildWindowOfAWindowClassOfOurOwn)
{
    CFakeFrame parent;
    CPreTranslateChild child;
    // The parent is never shown, so WS_VISIBLE on the child puts nothing on the screen.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, Rect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, Rect(1, 2, 31, 22), &parent, 12));
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(&child, parent.GetDlgItem(12));
    EXPECT_EQ(&child, parent.GetDescendantWindow(12, TRUE));
    EXPECT_EQ(12, child.GetDlgCtrlID());
    EXPECT_EQ(&parent, child.GetTopLevelParent());
    // CFakeFrame is no CFrameWnd although it says it is a frame, so the returned pointers are
    // compared as plain addresses and must not be used to call frame members.
    EXPECT_EQ((void*)&parent, (void*)child.GetParentFrame());
    EXPECT_EQ((void*)&parent, (void*)child.GetTopLevelFrame());
    // The search begins at the parent and not at the window itself, so a frame without a parent
    // gets null.
    EXPECT_EQ(nullptr, parent.GetParentFrame());

    // Messages are offered from the target window up to hWndStop, and stop at the first taker.
    struct Walk {
        UINT msg;
        HWND hWndStop;
        BOOL taken;
        std::string log;
    };
    // In the last row the walk ends at the child: hWndStop itself is still offered the message,
    // but nothing above it is, so the frame that would take the key is not asked.
    const Walk walks[] = {
        {WM_KEYDOWN, parent.m_hWnd, TRUE, "child PreTranslate 100 | frame PreTranslate 100"},
        {WM_CHAR, parent.m_hWnd, FALSE, "child PreTranslate 102 | frame PreTranslate 102"},
        {WM_KEYDOWN, child.m_hWnd, FALSE, "child PreTranslate 100"},
    };
    for (const Walk& w : walks) {
        g_log.clear();
        // The message is only offered to the windows, never dispatched, so no window procedure
        // sees it.
        MSG msg = {child.m_hWnd, w.msg, 0, 0};
        EXPECT_EQ(w.taken, CWnd::WalkPreTranslateTree(w.hWndStop, &msg)) << w.log;
        EXPECT_EQ(w.log, Joined(g_log));
    }

    RECT rc;
    child.GetClientRect(&rc);
    // 31 - 1 and 22 - 2: the child has no border, so its client area is as large as the whole
    // window.
    EXPECT_EQ(30, rc.right);
    EXPECT_EQ(20, rc.bottom);
    // Destroying the parent detaches the child as well; the destructors find nothing left.
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd);
}

// ---------------------------------------------------------------------------
// Subclassing an existing window
// ---------------------------------------------------------------------------
std::vector<UINT> g_oldProcSaw;

LRESULT CALLBACK OldProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // Records only the messages the tests ask about; the others that Windows sends would make
    // exact comparison impossible.
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_APP + 6 || msg == WM_NCDESTROY)
        g_oldProcSaw.push_back(msg);
    // DefWindowProc would return 0, so 7 shows that the answer came from this procedure.
    if (msg == WM_APP + 6)
        return 7;
    return ::DefWindowProc(h, msg, w, l);
}

HWND MakePlainWindow()
{
    // A class name can be registered only once per module, so the static initializer does it on
    // the first call and later calls just create another window.
    static ATOM atom = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = &OldProc;
        wc.hInstance = ::GetModuleHandle(nullptr);
        wc.lpszClassName = "FwWndTestPlain";
        return ::RegisterClass(&wc);
    }();
    (void)atom;
    return ::CreateWindow("FwWndTestPlain", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          ::GetModuleHandle(nullptr), nullptr);
}

// Handles one message completely and passes another on: OnKeyDown ends there, while OnChar calls
// Default(), which gives the current message to the procedure the window had before.
class CSubclassProbe : public CWnd {
public:
    afx_msg void OnKeyDown(UINT, UINT, UINT) { g_log.push_back("OnKeyDown"); }
    afx_msg void OnChar(UINT, UINT, UINT)
    {
        g_log.push_back("OnChar");
        Default();
    }
    void PostNcDestroy() override { g_log.push_back("PostNcDestroy"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassProbe, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

TEST(Subclassing, MapFirstDefaultReachesTheOldProcedureNcDestroyDetaches)
{
    const HWND h = MakePlainWindow();
    ASSERT_NE(nullptr, h);
    CSubclassProbe wnd;
    ASSERT_TRUE(wnd.SubclassWindow(h));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(h));
    EXPECT_EQ(&wnd, CWnd::FromHandle(h));
    // The refused object is a temporary that dies at the end of this statement. The window must
    // stay with wnd, which the cases below rely on.
    EXPECT_FALSE(CSubclassProbe().SubclassWindow(h)) << "a window has one permanent object";

    struct Case {
        UINT msg;
        LRESULT result;
        std::string handlers;
        std::vector<UINT> oldProc;
    };
    // The three ways a message can go: stopped in the map, handled and then passed on by
    // Default(), and, without an entry, straight to the old procedure, whose 7 must come back to
    // the sender.
    const Case cases[] = {
        {WM_KEYDOWN, 0, "OnKeyDown", {}},
        {WM_CHAR, 0, "OnChar", {WM_CHAR}},
        {WM_APP + 6, 7, "", {WM_APP + 6}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        g_oldProcSaw.clear();
        EXPECT_EQ(c.result, ::SendMessage(h, c.msg, 'a', 0)) << "message 0x" << std::hex << c.msg;
        EXPECT_EQ(c.handlers, Joined(g_log)) << "message 0x" << std::hex << c.msg;
        EXPECT_EQ(c.oldProc, g_oldProcSaw) << "message 0x" << std::hex << c.msg;
    }

    g_log.clear();
    g_oldProcSaw.clear();
    ::DestroyWindow(h);
    // The window is destroyed through its handle, behind the object's back, so wnd learns of it
    // from WM_NCDESTROY alone. The old procedure must still get that message, and exactly once.
    EXPECT_EQ(std::vector<UINT>{WM_NCDESTROY}, g_oldProcSaw);
    EXPECT_EQ("PostNcDestroy", Joined(g_log));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST(Subclassing, UnsubclassAndDetachLeaveTheOldProcedureWorking)
{
    // Runs the same checks for both ways of parting object and window, with a new window each time
    // because each round destroys its own.
    for (bool unsubclass : {true, false}) {
        const HWND h = MakePlainWindow();
        ASSERT_NE(nullptr, h);
        CSubclassProbe wnd;
        ASSERT_TRUE(wnd.SubclassWindow(h));
        EXPECT_EQ(h, unsubclass ? wnd.UnsubclassWindow() : wnd.Detach());
        // The restored procedure is checked only after UnsubclassWindow. After Detach alone just
        // the behavior counts: messages must still get to OldProc, whichever procedure is
        // installed.
        if (unsubclass) {
            EXPECT_EQ((LONG_PTR)&OldProc, ::GetWindowLongPtr(h, GWLP_WNDPROC));
        }
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
        g_log.clear();
        g_oldProcSaw.clear();
        ::SendMessage(h, WM_KEYDOWN, 'a', 0);
        EXPECT_EQ(7, ::SendMessage(h, WM_APP + 6, 0, 0));
        ::DestroyWindow(h);
        // WM_KEYDOWN is in the list now, whereas CSubclassProbe's handler kept it from the old
        // procedure as long as the object was attached.
        EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_APP + 6, WM_NCDESTROY}), g_oldProcSaw) << unsubclass;
        EXPECT_TRUE(g_log.empty()) << Joined(g_log);
    }
}

// ---------------------------------------------------------------------------
// Handle maps
// ---------------------------------------------------------------------------
TEST(HandleMaps, TemporaryObjectsUntilIdlePermanentOnesWhileAttached)
{
    const HWND h = MakePlainWindow();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
    // The framework owns this object; the caller must neither delete it nor keep it beyond the
    // next cleanup of temporary objects.
    CWnd* pTemp = CWnd::FromHandle(h);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(h, pTemp->m_hWnd);
    EXPECT_EQ(pTemp, CWnd::FromHandle(h)) << "one temporary object per handle";
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));

    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(h));
    EXPECT_EQ(&wnd, CWnd::FromHandle(h)) << "the permanent object wins";
    CWnd other;
    EXPECT_FALSE(other.Attach(h));
    // Detaching matters beyond the check: CWnd's destructor destroys a window that is still
    // attached, and h is used to the end of the test.
    EXPECT_EQ(h, wnd.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));

    // pTemp dangles from here on, so the handle is looked up anew and the two pointers are not
    // compared.
    AfxDeleteTempWindowObjects();
    CWnd* pAgain = CWnd::FromHandle(h);
    ASSERT_NE(nullptr, pAgain);
    EXPECT_EQ(h, pAgain->m_hWnd);

    // Menus and device contexts keep temporary objects the same way; deleting
    // them leaves the handles alone.
    HMENU hMenu = ::CreatePopupMenu();
    // Like pTemp above, pMenu is valid only until the next cleanup; after it the test touches only
    // hMenu.
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(pMenu, CMenu::FromHandle(hMenu));
    AfxDeleteTempWindowObjects();
    EXPECT_TRUE(::IsMenu(hMenu));
    EXPECT_TRUE(::DestroyMenu(hMenu));
    ::DestroyWindow(h);
    EXPECT_TRUE(::IsWindow(h) == FALSE);
}

// ---------------------------------------------------------------------------
// Exceptions in handlers
// ---------------------------------------------------------------------------
int g_deletedExceptions = 0;

// Framework exceptions are thrown as pointers to heap objects, so whoever catches one has to
// delete it. Counting destructor calls makes a leak or a double deletion visible.
class CCountedException : public CException {
public:
    ~CCountedException() override { ++g_deletedExceptions; }
};

class CThrowingProbe : public CWnd {
public:
    afx_msg LRESULT OnThrowFramework(WPARAM, LPARAM) { throw new CCountedException; }
    // An int is no CException*, so a handler that catches only framework exceptions would let this
    // one through.
    afx_msg LRESULT OnThrowOther(WPARAM, LPARAM) { throw 42; }
    afx_msg LRESULT OnFine(WPARAM, LPARAM) { return 9; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingProbe, CWnd)
    ON_MESSAGE(WM_APP + 10, &CThrowingProbe::OnThrowFramework)
    ON_MESSAGE(WM_APP + 11, &CThrowingProbe::OnThrowOther)
    ON_MESSAGE(WM_APP + 12, &CThrowingProbe::OnFine)
END_MESSAGE_MAP()

TEST(Exceptions, NoneLeavesTheWindowProcedure)
{
    CThrowingProbe wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "throw", WS_POPUP, Rect(0, 0, 10, 10), nullptr, 0));
    g_deletedExceptions = 0;
    // A handler that threw has no result of its own, and the sender gets 0.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 10));
    EXPECT_EQ(1, g_deletedExceptions) << "the framework exception is deleted";
    // Nothing is on the heap this time, so the window procedure has only to stop the exception.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 11));
    EXPECT_EQ(9, wnd.SendMessage(WM_APP + 12)) << "the window still works";
    // Default() after a thrown message refers to the right message again.
    EXPECT_TRUE(wnd.DestroyWindow());
}

}  // namespace
