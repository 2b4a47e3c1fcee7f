// Control bars: the toolbar loaded from its resource, its buttons updated at
// idle time, the View menu toggles, and the status bar's panes.
#include "FrameTestApp.h"
#include "FrameTestRes.h"
#include <cstring>

namespace {

bool Enabled(CToolBar& bar, UINT nID)
{
    return bar.SendMessage(TB_ISBUTTONENABLED, nID, 0) != 0;
}

bool Checked(CToolBar& bar, UINT nID)
{
    return bar.SendMessage(TB_ISBUTTONCHECKED, nID, 0) != 0;
}

bool Visible(CWnd& wnd)
{
    return (wnd.GetStyle() & WS_VISIBLE) != 0;
}

// A bare frame to hold bars made by a test.
CFrameWnd* MakeFrame()
{
    CFrameWnd* pFrame = new CFrameWnd;
    if (!pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)))
        return nullptr;
    return pFrame;
}

} // namespace

// The resource gives the buttons, separators included, in order; the
// bitmap gives one image per button.
TEST_F(MdiAppTest, ToolbarHoldsTheButtonsOfItsResource)
{
    CToolBar& bar = Main()->m_wndToolBar;
    const UINT expected[] = {ID_FILE_NEW, ID_SEPARATOR, ID_CMD_ALL, ID_CMD_NONE, ID_CMD_CHECK, ID_CMD_MAIN};
    ASSERT_EQ(bar.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.GetItemID(i), expected[i]) << "button " << i;
    EXPECT_EQ(bar.CommandToIndex(ID_CMD_CHECK), 4);
    EXPECT_EQ(bar.CommandToIndex(ID_APP_ABOUT), -1);
    EXPECT_EQ(bar.GetItemID(99), static_cast<UINT>(ID_SEPARATOR));
    CRect rcButton;
    bar.GetItemRect(0, &rcButton);
    EXPECT_EQ(rcButton.Width(), 16 + 7);
    EXPECT_EQ(rcButton.Height(), 15 + 7);
    EXPECT_EQ(bar.SendMessage(TB_GETBUTTONSIZE), MAKELONG(23, 22));
}

// At idle the buttons take the state the update route gives them: no handler
// means disabled, an update handler's check mark shows as a pressed button.
TEST_F(MdiAppTest, ToolbarButtonsFollowTheHandlersAtIdleTime)
{
    CToolBar& bar = Main()->m_wndToolBar;
    Pump();
    const struct {
        UINT nID;
        bool enabled;
    } withChild[] = {
        {ID_FILE_NEW, true}, {ID_CMD_ALL, true}, {ID_CMD_NONE, false}, {ID_CMD_CHECK, true}, {ID_CMD_MAIN, true},
    };
    for (const auto& c : withChild)
        EXPECT_EQ(Enabled(bar, c.nID), c.enabled) << "button " << c.nID;
    EXPECT_FALSE(Checked(bar, ID_CMD_CHECK));

    Command(ID_CMD_CHECK);
    Pump();
    EXPECT_TRUE(Checked(bar, ID_CMD_CHECK));

    // Clicking a button sends its command through the same route as the menu.
    g_handledBy.clear();
    Main()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_ALL, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(g_handledBy, "view");

    ActiveChild()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(ActiveChild(), nullptr);
    const struct {
        UINT nID;
        bool enabled;
    } withoutChild[] = {
        {ID_FILE_NEW, true}, {ID_CMD_ALL, true}, {ID_CMD_NONE, false}, {ID_CMD_CHECK, false}, {ID_CMD_MAIN, true},
    };
    for (const auto& c : withoutChild)
        EXPECT_EQ(Enabled(bar, c.nID), c.enabled) << "button " << c.nID << " without a document window";
}

// View > Toolbar / Status Bar: the check mark says whether the bar shows, the
// command toggles it and the MDI client takes or gives back the space.
TEST_F(MdiAppTest, ViewMenuTogglesTheBars)
{
    CRouteMain* pMain = Main();
    HMENU hMenu = ::GetMenu(pMain->m_hWnd);
    HMENU hView = ::GetSubMenu(hMenu, 1);
    const struct {
        UINT nID;
        CControlBar* pBar;
    } bars[] = {{ID_VIEW_TOOLBAR, &pMain->m_wndToolBar}, {ID_VIEW_STATUS_BAR, &pMain->m_wndStatusBar}};
    for (const auto& b : bars) {
        EXPECT_EQ(pMain->GetControlBar(b.nID), b.pBar);
        for (bool shown : {false, true}) {
            CRect rcBefore;
            ::GetWindowRect(pMain->m_hWndMDIClient, &rcBefore);
            pMain->SendMessage(WM_COMMAND, b.nID, 0);
            EXPECT_EQ(Visible(*b.pBar), shown) << "bar " << b.nID;
            pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hView), 1);
            EXPECT_EQ((::GetMenuState(hView, b.nID, MF_BYCOMMAND) & MF_CHECKED) != 0, shown) << "bar " << b.nID;
            CRect rcAfter;
            ::GetWindowRect(pMain->m_hWndMDIClient, &rcAfter);
            if (shown)
                EXPECT_LT(rcAfter.Height(), rcBefore.Height()) << "bar " << b.nID;
            else
                EXPECT_GT(rcAfter.Height(), rcBefore.Height()) << "bar " << b.nID;
        }
    }
}

// A toolbar resource that is not version 1 or is shorter than its count says
// is refused; nothing is read past its end.
TEST(ToolBar, RefusesDamagedResources)
{
    CFrameWnd* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    const struct {
        UINT nID;
        BOOL expected;
    } cases[] = {{IDR_MAIN, TRUE}, {IDR_BADVERSION, FALSE}, {IDR_TRUNCATED, FALSE}, {999, FALSE}};
    for (const auto& c : cases) {
        CToolBar bar;
        ASSERT_TRUE(bar.Create(pFrame));
        EXPECT_EQ(bar.LoadToolBar(c.nID), c.expected) << "resource " << c.nID;
        EXPECT_EQ(pFrame->GetControlBar(AFX_IDW_TOOLBAR), &bar);
    }
    EXPECT_EQ(pFrame->GetControlBar(AFX_IDW_TOOLBAR), nullptr) << "a destroyed bar leaves its frame";
    pFrame->DestroyWindow();
}

// The CBRS_* bits are the bar's, not the control's window style.
TEST(ControlBar, KeepsBarStylesOutOfTheWindowStyle)
{
    CFrameWnd* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CToolBar toolBar;
    CStatusBar statusBar;
    ASSERT_TRUE(toolBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(statusBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
    EXPECT_EQ(toolBar.GetBarStyle(), static_cast<DWORD>(CBRS_TOP));
    EXPECT_EQ(statusBar.GetBarStyle(), static_cast<DWORD>(CBRS_BOTTOM));
    EXPECT_EQ(toolBar.GetStyle() & (TBSTYLE_CUSTOMERASE | TBSTYLE_FLAT), static_cast<DWORD>(TBSTYLE_FLAT));
    EXPECT_EQ(toolBar.GetStyle() & WS_DLGFRAME, 0u);
    char cls[64] = "";
    ::GetClassNameA(toolBar.m_hWnd, cls, sizeof(cls));
    EXPECT_STREQ(cls, TOOLBARCLASSNAMEA);
    ::GetClassNameA(statusBar.m_hWnd, cls, sizeof(cls));
    EXPECT_STREQ(cls, STATUSCLASSNAMEA);
    pFrame->DestroyWindow();
}

// Indicators: ID_SEPARATOR is the stretchy message pane, another id shows its
// string; indexes out of range answer without touching anything.
TEST(StatusBar, PanesFromIndicators)
{
    CFrameWnd* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(pFrame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2));
    EXPECT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_CAPS), 1);
    EXPECT_EQ(bar.CommandToIndex(ID_CMD_ALL), -1);
    EXPECT_EQ(std::string(bar.GetPaneText(1)), "CAP");
    EXPECT_EQ(bar.SendMessage(SB_GETPARTS, 0, 0), 2);
    EXPECT_TRUE(bar.GetPaneStyle(0) & SBPS_STRETCH);

    EXPECT_TRUE(bar.SetPaneText(0, "Hello"));
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Hello");
    bar.SetWindowText("Via the window text");
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Via the window text");
    EXPECT_FALSE(bar.SetPaneText(5, "nowhere"));
    EXPECT_FALSE(bar.SetPaneText(-1, "nowhere"));
    for (int nIndex : {-1, 2, 7, 255})
        EXPECT_EQ(std::string(bar.GetPaneText(nIndex)), "") << "pane " << nIndex;
    CRect rcNone(1, 1, 1, 1);
    bar.GetItemRect(9, &rcNone);
    EXPECT_TRUE(rcNone.IsRectEmpty());

    // The message pane takes the width the fixed panes leave.
    pFrame->RecalcLayout();
    CRect rcBar, rcMessage, rcFixed;
    bar.GetClientRect(&rcBar);
    bar.GetItemRect(0, &rcMessage);
    bar.GetItemRect(1, &rcFixed);
    EXPECT_GT(rcMessage.Width(), rcFixed.Width());
    EXPECT_GE(rcFixed.right, rcBar.right - ::GetSystemMetrics(SM_CXVSCROLL) - 4);

    const UINT missing[] = {ID_SEPARATOR, 40000};
    EXPECT_FALSE(bar.SetIndicators(missing, 2)) << "an indicator without a string";
    pFrame->DestroyWindow();
}

// The frame's key indicators show their text exactly while the key's toggle is on, after the
// idle update; the other panes keep theirs whatever the keys.
TEST(StatusBar, KeyIndicatorsFollowTheToggleKeysAtIdleTime)
{
    CFrameWnd* pFrame = MakeFrame();
    ASSERT_NE(pFrame, nullptr);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(pFrame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_OVR};
    ASSERT_TRUE(bar.SetIndicators(indicators, 5)) << "afxres.rc has every indicator's string";
    BYTE saved[256];
    ASSERT_TRUE(::GetKeyboardState(saved));
    const struct {
        bool bCaps, bNum, bScroll;
        const char* expected;   // the texts of panes 1 to 4, '|' between them
    } cases[] = {
        {false, false, false, "|||OVR"},
        {true, false, false, "CAP|||OVR"},
        {false, true, false, "|NUM||OVR"},
        {false, false, true, "||SCRL|OVR"},
        {true, true, true, "CAP|NUM|SCRL|OVR"},
    };
    for (const auto& c : cases) {
        BYTE keys[256];
        std::memcpy(keys, saved, sizeof keys);
        keys[VK_CAPITAL] = c.bCaps ? 1 : 0;
        keys[VK_NUMLOCK] = c.bNum ? 1 : 0;
        keys[VK_SCROLL] = c.bScroll ? 1 : 0;
        ASSERT_TRUE(::SetKeyboardState(keys));
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        std::string shown;
        for (int i = 1; i < 5; ++i)
            shown += (i > 1 ? "|" : "") + std::string(bar.GetPaneText(i));
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) != 0, !c.bCaps) << c.expected;
    }
    ::SetKeyboardState(saved);
    pFrame->DestroyWindow();
}
