// Frames and views: command routing, menu updates, menu prompts, accelerators,
// MDI menu switching and titles, and the view filling its frame.
#include "FrameTestApp.h"
#include "FrameTestRes.h"

namespace {

struct MenuItemState {
    bool grayed;
    bool checked;
};

MenuItemState ItemState(HMENU hMenu, UINT nID)
{
    const UINT state = ::GetMenuState(hMenu, nID, MF_BYCOMMAND);
    return {(state & (MF_GRAYED | MF_DISABLED)) != 0, (state & MF_CHECKED) != 0};
}

// The popup of the main frame's current menu whose title is `title`.
HMENU Popup(CFrameWnd* pFrame, const char* title)
{
    HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[64] = "";
        ::GetMenuStringA(hMenu, i, text, sizeof(text), MF_BYPOSITION);
        if (std::string(text) == title)
            return ::GetSubMenu(hMenu, i);
    }
    return nullptr;
}

// Opens a popup the way the menu loop does before showing it.
void InitPopup(CFrameWnd* pFrame, HMENU hPopup)
{
    pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), 0);
}

} // namespace

// A command goes to the first of view, document, child frame, application,
// main frame that has a handler for it.
TEST_F(MdiAppTest, CommandsReachTheFirstHandlerOnTheRoute)
{
    const struct {
        UINT nID;
        const char* expected;
    } cases[] = {
        {ID_CMD_ALL, "view"},
        {ID_CMD_DOC, "doc"},
        {ID_CMD_FRAME, "frame"},
        {ID_CMD_APP, "app"},
        {ID_CMD_MAIN, "main"},
        {ID_CMD_NONE, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Command(c.nID), c.expected) << "command " << c.nID;
}

// Without a document window the route is the main frame and the application.
TEST_F(MdiAppTest, WithoutDocumentWindowsCommandsReachMainFrameThenApp)
{
    ActiveChild()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(ActiveChild(), nullptr);
    EXPECT_EQ(Command(ID_CMD_ALL), "main");
    EXPECT_EQ(Command(ID_CMD_APP), "app");
}

// Opening a popup greys the items nobody handles and sets check marks from
// update handlers; separators, sub-popups and the Window list stay as they are.
TEST_F(MdiAppTest, OpeningAPopupGreysHandlerlessItemsAndSetsChecks)
{
    HMENU hTest = Popup(Main(), "&Test");
    ASSERT_NE(hTest, nullptr);
    ActiveView()->m_bChecked = TRUE;
    InitPopup(Main(), hTest);

    const struct {
        UINT nID;
        MenuItemState expected;
    } cases[] = {
        {ID_CMD_ALL, {false, false}},   {ID_CMD_DOC, {false, false}}, {ID_CMD_FRAME, {false, false}},
        {ID_CMD_MAIN, {false, false}},  {ID_CMD_APP, {false, false}}, {ID_CMD_NONE, {true, false}},
        {ID_CMD_CHECK, {false, true}},
    };
    for (const auto& c : cases) {
        const MenuItemState actual = ItemState(hTest, c.nID);
        EXPECT_EQ(actual.grayed, c.expected.grayed) << "command " << c.nID;
        EXPECT_EQ(actual.checked, c.expected.checked) << "command " << c.nID;
    }
    const UINT subState = ::GetMenuState(hTest, 8, MF_BYPOSITION);
    EXPECT_FALSE(subState & MF_GRAYED) << "a popup is not an item of its own";

    ActiveView()->m_bChecked = FALSE;
    InitPopup(Main(), hTest);
    EXPECT_FALSE(ItemState(hTest, ID_CMD_CHECK).checked);

    // Without m_bAutoMenuEnable an item keeps the state the menu gave it.
    Main()->m_bAutoMenuEnable = FALSE;
    ::EnableMenuItem(hTest, ID_CMD_NONE, MF_BYCOMMAND | MF_ENABLED);
    InitPopup(Main(), hTest);
    EXPECT_FALSE(ItemState(hTest, ID_CMD_NONE).grayed);
    Main()->m_bAutoMenuEnable = TRUE;

    // The commands of the Window menu need a child; its child list is left alone.
    HMENU hWindow = Popup(Main(), "&Window");
    ASSERT_NE(hWindow, nullptr);
    InitPopup(Main(), hWindow);
    for (UINT nID : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
        EXPECT_FALSE(ItemState(hWindow, nID).grayed) << "command " << nID;
    EXPECT_FALSE(ItemState(hWindow, AFX_IDM_FIRST_MDICHILD).grayed);
}

// The recent-file entries an update handler puts in place of the placeholder
// are counted once and the items after them are still updated.
TEST_F(MdiAppTest, RecentFileEntriesReplaceThePlaceholderOnce)
{
    m_app.SetRegistryKey(kRegistryKey);
    m_app.LoadStdProfileSettings(4);
    HMENU hFile = Popup(Main(), "&File");
    ASSERT_NE(hFile, nullptr);
    const int nItems = ::GetMenuItemCount(hFile);
    InitPopup(Main(), hFile);
    EXPECT_TRUE(ItemState(hFile, ID_FILE_MRU_FILE1).grayed) << "an empty list greys its placeholder";
    EXPECT_EQ(::GetMenuItemCount(hFile), nItems);

    m_app.AddToRecentFileList("C:\\frametest\\one.txt");
    m_app.AddToRecentFileList("C:\\frametest\\two.txt");
    for (int pass = 0; pass < 2; ++pass) {
        InitPopup(Main(), hFile);
        ASSERT_EQ(::GetMenuItemCount(hFile), nItems + 1) << "pass " << pass;
        EXPECT_EQ(::GetMenuItemID(hFile, 2), static_cast<UINT>(ID_FILE_MRU_FILE1));
        EXPECT_EQ(::GetMenuItemID(hFile, 3), static_cast<UINT>(ID_FILE_MRU_FILE2));
        EXPECT_FALSE(ItemState(hFile, ID_FILE_MRU_FILE1).grayed);
        EXPECT_FALSE(ItemState(hFile, ID_FILE_MRU_FILE2).grayed);
        EXPECT_FALSE(ItemState(hFile, ID_FILE_CLOSE).grayed);
    }
}

// While an item is highlighted the status bar shows its prompt (the string up
// to '\n'); with the menu bar alone left selected it shows none; when the menu
// closes it shows "Ready" again.
TEST_F(MdiAppTest, StatusBarShowsPromptOfHighlightedItemThenReady)
{
    HMENU hTest = Popup(Main(), "&Test");
    CStatusBar& bar = Main()->m_wndStatusBar;
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Ready");

    const struct {
        UINT nItem;
        UINT nFlags;
        const char* expected;
    } cases[] = {
        {ID_CMD_ALL, MF_HILITE, "Handled by everyone"},
        {ID_FILE_NEW, MF_HILITE, "Create a new document"},
        {ID_CMD_NONE, MF_HILITE, ""},   // no string: an empty prompt
        {SC_CLOSE, MF_HILITE | MF_SYSMENU, "Close the active window"},
        {AFX_IDM_FIRST_MDICHILD, MF_HILITE, "Activate this window"},
        {2, MF_HILITE | MF_POPUP, ""},
    };
    // The idle message names the window of the open menu; the frame stands in for it.
    const LPARAM menuWindow = reinterpret_cast<LPARAM>(Main()->GetSafeHwnd());
    for (const auto& c : cases) {
        Main()->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.nItem, c.nFlags), reinterpret_cast<LPARAM>(hTest));
        Main()->SendMessage(WM_ENTERIDLE, MSGF_MENU, menuWindow);
        EXPECT_EQ(std::string(bar.GetPaneText(0)), c.expected) << "item " << c.nItem;
    }
    // Escape closed the popup: the idle message names no menu window, or the bar's
    // item is highlighted again; either way the last prompt goes.
    for (bool viaBarItem : {false, true}) {
        Main()->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FILE_NEW, MF_HILITE), reinterpret_cast<LPARAM>(hTest));
        Main()->SendMessage(WM_ENTERIDLE, MSGF_MENU, menuWindow);
        ASSERT_EQ(std::string(bar.GetPaneText(0)), "Create a new document");
        if (viaBarItem)
            Main()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_HILITE | MF_POPUP),
                                reinterpret_cast<LPARAM>(::GetMenu(Main()->GetSafeHwnd())));
        else
            Main()->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
        EXPECT_EQ(std::string(bar.GetPaneText(0)), "") << (viaBarItem ? "bar item" : "no menu window");
    }
    Main()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Ready");

    Main()->SetMessageText("Working");
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Working");
    Main()->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Ready");
}

// Keys: the active document window's accelerators come before the frame's.
TEST_F(MdiAppTest, AcceleratorsOfTheActiveChildComeFirst)
{
    const struct {
        UINT vk;
        const char* expected;
    } cases[] = {
        {VK_F2, "view"},   // in both tables: the child's wins
        {VK_F3, "main"},   // only the frame's
    };
    for (const auto& c : cases) {
        g_handledBy.clear();
        MSG msg = {ActiveView()->m_hWnd, WM_KEYDOWN, c.vk, 0x00010001, 0, {0, 0}};
        EXPECT_TRUE(m_app.PreTranslateMessage(&msg)) << "key " << c.vk;
        EXPECT_EQ(g_handledBy, c.expected) << "key " << c.vk;
    }
    MSG plain = {ActiveView()->m_hWnd, WM_KEYDOWN, 'A', 0x001E0001, 0, {0, 0}};
    EXPECT_FALSE(m_app.PreTranslateMessage(&plain));
}

// The frame's own menu shows without a child, the template's with one; the
// titles name the document, with ":n" while a document has several windows.
TEST_F(MdiAppTest, MenusAndTitlesFollowTheActiveDocumentWindow)
{
    CRouteMain* pMain = Main();
    HMENU hShared = m_app.m_pTemplate->m_hMenuShared;
    EXPECT_EQ(::GetMenu(pMain->m_hWnd), hShared);
    EXPECT_EQ(WindowText(pMain->m_hWnd), "FrameTest - Doc1");
    EXPECT_EQ(WindowText(ActiveChild()->m_hWnd), "Doc1");

    CRouteChild* pFirst = ActiveChild();
    Command(ID_WINDOW_NEW);
    Pump();
    CRouteChild* pSecond = ActiveChild();
    ASSERT_NE(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetActiveDocument(), pFirst->GetActiveDocument());
    EXPECT_EQ(MdiChildCount(pMain->m_hWndMDIClient), 2);
    EXPECT_EQ(WindowText(pFirst->m_hWnd), "Doc1:1");
    EXPECT_EQ(WindowText(pSecond->m_hWnd), "Doc1:2");
    EXPECT_EQ(WindowText(pMain->m_hWnd), "FrameTest - Doc1");
    EXPECT_EQ(::GetMenu(pMain->m_hWnd), hShared);

    pSecond->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(ActiveChild(), pFirst);
    EXPECT_EQ(WindowText(pFirst->m_hWnd), "Doc1");

    Command(ID_FILE_NEW);
    Pump();
    EXPECT_EQ(WindowText(pMain->m_hWnd), "FrameTest - Doc2");
    EXPECT_EQ(::GetMenu(pMain->m_hWnd), hShared);

    while (CRouteChild* pChild = ActiveChild()) {
        pChild->SendMessage(WM_CLOSE);
        Pump();
    }
    EXPECT_EQ(MdiChildCount(pMain->m_hWndMDIClient), 0);
    EXPECT_EQ(::GetMenu(pMain->m_hWnd), pMain->m_hMenuDefault);
    EXPECT_EQ(WindowText(pMain->m_hWnd), "FrameTest");
    EXPECT_TRUE(::IsMenu(hShared)) << "the shared menu stays with its template";

    // The frame's own menu is updated through the frame and the application.
    HMENU hView = Popup(pMain, "&Test");
    ASSERT_NE(hView, nullptr);
    InitPopup(pMain, hView);
    EXPECT_FALSE(ItemState(hView, ID_CMD_MAIN).grayed);
    EXPECT_TRUE(ItemState(hView, ID_CMD_NONE).grayed);
}

// A maximised child's caption is shown by the MDI frame itself; the next
// window opens maximised too.
TEST_F(MdiAppTest, NewWindowOpensMaximisedWhenActiveOneIs)
{
    ActiveChild()->MDIMaximize();
    Pump();
    Command(ID_WINDOW_NEW);
    Pump();
    BOOL bMaximized = FALSE;
    ASSERT_NE(Main()->MDIGetActive(&bMaximized), nullptr);
    EXPECT_TRUE(bMaximized);
    EXPECT_EQ(MdiChildCount(Main()->m_hWndMDIClient), 2);
}

// Tile places the two children side by side or one above the other,
// Cascade offsets them; the commands reach the MDI client through the frame.
TEST_F(MdiAppTest, WindowCommandsArrangeTheChildren)
{
    Main()->ShowWindow(SW_SHOW);   // the MDI client arranges only what is on screen
    CRouteChild* pFirst = ActiveChild();
    Command(ID_WINDOW_NEW);
    Pump();
    CRouteChild* pSecond = ActiveChild();
    ASSERT_NE(pSecond, pFirst);
    auto rectOf = [this](CWnd* pWnd) {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        ::MapWindowPoints(nullptr, Main()->m_hWndMDIClient, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    };
    Command(ID_WINDOW_TILE_VERT);
    CRect a = rectOf(pFirst), b = rectOf(pSecond);
    EXPECT_EQ(a.top, b.top);
    EXPECT_NE(a.left, b.left);
    Command(ID_WINDOW_TILE_HORZ);
    a = rectOf(pFirst), b = rectOf(pSecond);
    EXPECT_EQ(a.left, b.left);
    EXPECT_NE(a.top, b.top);
    Command(ID_WINDOW_CASCADE);
    a = rectOf(pFirst), b = rectOf(pSecond);
    EXPECT_NE(a.left, b.left);
    EXPECT_NE(a.top, b.top);
    EXPECT_EQ(Command(ID_WINDOW_ARRANGE), "");
    EXPECT_EQ(MdiChildCount(Main()->m_hWndMDIClient), 2);
}

// The view fills its frame's client area, and the MDI client fills the main
// frame between toolbar and status bar, after every resize.
TEST_F(MdiAppTest, ViewAndClientFillWhatTheBarsLeave)
{
    CRouteMain* pMain = Main();
    CRouteChild* pChild = ActiveChild();
    const SIZE sizes[] = {{300, 200}, {520, 340}, {120, 90}};
    for (const SIZE& size : sizes) {
        pChild->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect rcClient, rcView;
        pChild->GetClientRect(&rcClient);
        ActiveView()->GetWindowRect(&rcView);
        pChild->ScreenToClient(&rcView);
        EXPECT_EQ(rcView, rcClient) << "child " << size.cx << "x" << size.cy;
    }

    const SIZE frames[] = {{640, 480}, {500, 300}};
    for (const SIZE& size : frames) {
        pMain->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        CRect rcClient, rcTool, rcStatus, rcMdi;
        pMain->GetClientRect(&rcClient);
        pMain->m_wndToolBar.GetWindowRect(&rcTool);
        pMain->m_wndStatusBar.GetWindowRect(&rcStatus);
        ::GetWindowRect(pMain->m_hWndMDIClient, &rcMdi);
        pMain->ScreenToClient(&rcTool);
        pMain->ScreenToClient(&rcStatus);
        pMain->ScreenToClient(&rcMdi);
        EXPECT_EQ(rcTool.top, 0);
        EXPECT_GT(rcTool.Height(), 15);
        EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
        EXPECT_GT(rcStatus.Height(), 10);
        EXPECT_EQ(rcMdi, CRect(0, rcTool.bottom, rcClient.right, rcStatus.top)) << "frame " << size.cx;
        EXPECT_EQ(rcTool.Width(), rcClient.Width());
    }
}

// The view joins its document when created, gets one initial update, becomes
// active again when clicked, and leaves the document when its window closes.
TEST_F(MdiAppTest, ViewJoinsItsDocumentAndLeavesItOnClose)
{
    CRouteChild* pChild = ActiveChild();
    CRouteView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    CDocument* pDoc = pView->GetDocument();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pChild->GetActiveDocument(), pDoc);
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(pView->GetExStyle() & WS_EX_CLIENTEDGE);
    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pView);
    EXPECT_EQ(pos, nullptr);

    pChild->SetActiveView(nullptr);
    pView->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Main()->m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(pChild->GetActiveView(), pView);

    Command(ID_WINDOW_NEW);
    Pump();
    ASSERT_NE(ActiveChild(), pChild);
    CRouteView* pSecond = ActiveView();
    EXPECT_EQ(pSecond->GetDocument(), pDoc);
    pos = pDoc->GetFirstViewPosition();
    int nViews = 0;
    while (pos != nullptr && pDoc->GetNextView(pos) != nullptr)
        ++nViews;
    EXPECT_EQ(nViews, 2);

    pChild->SendMessage(WM_CLOSE);
    Pump();
    pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pSecond);
    EXPECT_EQ(pos, nullptr);
}

// Activating the frame (or clicking into it) puts the focus into the active view.
TEST_F(MdiAppTest, FocusGoesToTheActiveView)
{
    Main()->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(Main()->m_hWnd);
    ::SetFocus(Main()->m_hWnd);
    Pump();
    EXPECT_EQ(::GetFocus(), ActiveView()->m_hWnd);
}

// Closing the main frame closes every document window and ends the message
// loop; nothing asks, since no document is modified.
TEST_F(MdiAppTest, ClosingTheMainFrameEndsTheMessageLoop)
{
    Command(ID_WINDOW_NEW);
    Command(ID_FILE_NEW);
    Pump();
    ASSERT_EQ(MdiChildCount(Main()->m_hWndMDIClient), 3);
    HWND hMain = Main()->m_hWnd;
    ::SendMessage(hMain, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hMain));
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    MSG msg;
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "WM_QUIT is posted";
    EXPECT_EQ(m_app.m_pTemplate->GetFirstDocPosition(), nullptr);
}

// LoadFrame takes the menu, the accelerators and the title (first field of
// the string) of its resource id; without a menu of that id it fails.
TEST(FrameWnd, LoadFrameTakesItsResources)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_DOC, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(WindowText(pFrame->m_hWnd), "FrameTest");
    EXPECT_NE(::GetMenu(pFrame->m_hWnd), nullptr);
    EXPECT_EQ(::GetMenu(pFrame->m_hWnd), pFrame->m_hMenuDefault);
    EXPECT_NE(pFrame->m_hAccelTable, nullptr);
    EXPECT_EQ(pFrame->m_nIDHelp, static_cast<UINT>(IDR_DOC));
    EXPECT_TRUE(pFrame->IsFrameWnd());
    pFrame->DestroyWindow();

    // A single-document frame puts the document first.
    CFrameWnd* pSdi = new CFrameWnd;
    ASSERT_TRUE(pSdi->LoadFrame(IDR_DOC, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    pSdi->UpdateFrameTitleForDocument("Untitled");
    EXPECT_EQ(WindowText(pSdi->m_hWnd), "Untitled - FrameTest");
    pSdi->m_nWindow = 2;
    pSdi->UpdateFrameTitleForDocument("Untitled");
    EXPECT_EQ(WindowText(pSdi->m_hWnd), "Untitled:2 - FrameTest");
    pSdi->UpdateFrameTitleForDocument(nullptr);
    EXPECT_EQ(WindowText(pSdi->m_hWnd), "FrameTest");
    pSdi->DestroyWindow();

    CFrameWnd* pMissing = new CFrameWnd;
    EXPECT_FALSE(pMissing->LoadFrame(4242));   // and the frame has deleted itself
}
