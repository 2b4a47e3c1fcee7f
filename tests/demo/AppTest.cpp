// The demo application as a user meets it: start-up, document windows, the tree filling
// its view and holding the focus, toolbar and status bar, the menus, and the files and
// registry entries it touches.
#include "DemoTestSupport.h"
#include "TreeWalk.h"
#include <atlconv.h>
#include <commctrl.h>
#include <dlgs.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>
#include <iterator>
#include <knownfolders.h>
#include <shlobj.h>
#include "resource.h"

namespace {

// Runs the demo application inside the test process and checks it through its real windows, menus,
// files and registry values. A test normally builds a DemoApp, sends it commands, pumps messages
// so their effects arrive, and then reads the window or tree state. Dialogs and menus run their
// own message loops, so the code that answers them is either handed to DriveModal or called from a
// thread timer. Those timer callbacks take no context, so they find their data through global
// pointers to objects of the running test, which must outlive the timer.
std::wstring DesktopPath()
{
    CComPtr<IShellItem> desktop;
    // With no item name the shell returns the known folder itself rather than something in it.
    SHCreateItemInKnownFolder(FOLDERID_Desktop, 0, nullptr, IID_PPV_ARGS(&desktop));
    return PathOf(desktop);
}

// Gives null for a missing view, so callers must not take a null result for a window without
// focus.
HWND TreeWindow(CSylvanetDemoView* pView)
{
    return pView ? pView->m_ctrlTree.GetSafeHwnd() : nullptr;
}

// Binary mode keeps line ends as they are, so a comparison also notices a changed CR or LF. A file
// that can't be opened gives an empty string.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing value, one that isn't a string and one too long for the buffer all give an empty
// string. An empty result therefore stands for "no usable entry".
std::string RegistryString(const char* key, const char* value)
{
    char sz[MAX_PATH] = "";
    DWORD cb = sizeof(sz);
    if (RegGetValueA(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return "";
    return sz;
}

// The list is kept per user and outlasts a run, so tests that depend on its contents delete this
// key before starting the application.
const char kRecentKey[] = "Software\\Quenwick\\SylvanetDemo\\Recent File List";

// What the menu loop showed at each step of a keyboard walk through the menus.
struct MenuStep {
    bool barSelected;
    bool popupOpen;
    std::string status;
};
// These point into the running test. They must be set before the timer starts, and the timer must
// be killed before the vector goes out of scope.
std::vector<MenuStep>* g_pSteps = nullptr;
CStatusBar* g_pBar = nullptr;
// Key n is typed after state n has been noted. State 0 is the selected bar, the first Down gives
// state 1 with the menu open, the second moves the highlight for state 2, and the two Escapes give
// states 3 and 4. The closing 0 types nothing but makes room for that fifth note.
const WORD kMenuKeys[] = {VK_DOWN, VK_DOWN, VK_ESCAPE, VK_ESCAPE, 0};

// Runs from a timer inside the menu's own loop: notes the state, then types the next key.
void CALLBACK NextMenuStep(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer goes on ticking after the walk is over, so later ticks must neither add notes nor
    // read past the keys.
    if (g_pSteps->size() >= sizeof(kMenuKeys) / sizeof(kMenuKeys[0]))
        return;
    g_pSteps->push_back({InMenuMode(), InPopupMenu(), std::string(g_pBar->GetPaneText(0))});
    // The note was just added, so its index is the size less one: with one note the key is
    // kMenuKeys[0].
    const WORD next = kMenuKeys[g_pSteps->size() - 1];
    if (next) {
        // The key goes through the system's input, so the menu loop gets it as if it had been
        // typed.
        keybd_event(static_cast<BYTE>(next), 0, 0, 0);
        keybd_event(static_cast<BYTE>(next), 0, KEYEVENTF_KEYUP, 0);
    }
}

} // namespace

// Compares paths and item attributes from the live tree with what the shell reports, so the test
// holds on whatever desktop it runs on, provided that desktop has a folder in it.
TEST(DemoApp, StartsWithOneTreeWindowShowingTheDesktopExpanded)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_TRUE(pFrame->m_wndToolBar.IsWindowVisible());
    EXPECT_TRUE(pFrame->m_wndStatusBar.IsWindowVisible());
    EXPECT_EQ(1, pFrame->m_wndStatusBar.GetCount());
    EXPECT_EQ(1, app.ChildCount());
    char szTitle[256] = "";
    pFrame->GetWindowText(szTitle, sizeof(szTitle));
    // The document window isn't maximised at the start, so the title has the form without
    // brackets.
    EXPECT_STREQ("SylvanetDemo - Document1", szTitle);

    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    std::vector<std::wstring> roots = RootPaths(tree);
    ASSERT_EQ(1u, roots.size());
    EXPECT_EQ(Narrow(DesktopPath()), Narrow(roots[0]));
    CComPtr<IShellItem> root = FirstRoot(tree);
    EXPECT_TRUE(IsExpanded(tree, root));

    // Folders only: every item under the root is a folder.
    const std::vector<CComPtr<IShellItem>> items = ChildItems(tree.GetTreeControl(), root);
    // Without this check an empty tree would pass the loop below without testing anything.
    EXPECT_FALSE(items.empty()) << "the desktop shows no items";
    for (const CComPtr<IShellItem>& item : items) {
        SFGAOF attributes = 0;
        item->GetAttributes(SFGAO_FOLDER, &attributes);
        EXPECT_TRUE(attributes & SFGAO_FOLDER) << Narrow(PathOf(item));
    }

    // The styles the view asks for, and the one the control adds.
    NSTCSTYLE style = 0;
    ASSERT_EQ(S_OK, tree.GetTreeControl()->GetControlStyle(0xFFFFFFFF, &style));
    // Masking with the expected bits demands that all of them are set but lets the control have
    // others as well.
    EXPECT_EQ(0x10001289u, style & 0x10001289u);
}

// Moves the first window away from the defaults, then opens a second window on the same document.
// Anything the second one copied from the first or shared with it would show up as a value that
// isn't a default.
TEST(DemoApp, NewWindowGivesASecondIndependentTree)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pFirst = app.ActiveView();
    ASSERT_NE(nullptr, pFirst);
    pFirst->m_ctrlTree.SetFileAttributesToHide(0);
    app.Command(ID_STYLE_HASLINES);
    app.Command(ID_STYLE2_DISPLAYPADDING);

    app.Command(ID_WINDOW_NEW);
    EXPECT_EQ(2, app.ChildCount());
    CSylvanetDemoView* pSecond = app.ActiveView();
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(pFirst, pSecond);
    // Both views belong to one document, so the settings compared below must be kept per view and
    // not in the document.
    EXPECT_EQ(pFirst->GetDocument(), pSecond->GetDocument());
    EXPECT_EQ(0x1106u, pSecond->m_ctrlTree.GetFileAttributesToHide()) << "starts with the defaults";
    EXPECT_EQ(1u, RootPaths(pSecond->m_ctrlTree).size());
    NSTCSTYLE style = 0;
    NSTCSTYLE2 style2 = NSTCS2_DEFAULT;
    pSecond->m_ctrlTree.GetTreeControl()->GetControlStyle(0xFFFFFFFF, &style);
    pSecond->m_ctrlTree.GetTreeControl()->GetControlStyle2(static_cast<NSTCSTYLE2>(0xFFFFFFFF), &style2);
    EXPECT_EQ(0x10001289u, style) << "the default styles, whatever the first window has";
    EXPECT_EQ(0u, static_cast<unsigned>(style2));

    // Commands reach the active window only.
    app.Command(ID_TOOLS_SHOWFILES);
    app.Command(ID_STYLE_HASLINES);
    EXPECT_TRUE(pSecond->m_ctrlTree.m_bShowFiles);
    EXPECT_FALSE(pFirst->m_ctrlTree.m_bShowFiles);
    NSTCSTYLE first = 0, second = 0;
    // The mask limits the answer to the lines bit, so the result is either that flag or 0. Each
    // window has had one toggle by now, which turned its lines on.
    pFirst->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &first);
    pSecond->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &second);
    EXPECT_EQ(static_cast<NSTCSTYLE>(NSTCS_HASLINES), first);
    EXPECT_EQ(static_cast<NSTCSTYLE>(NSTCS_HASLINES), second);
    // A second toggle in the active window turns its lines off again. The first window must keep
    // them, which shows that the command did not reach both.
    app.Command(ID_STYLE_HASLINES);
    pFirst->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &first);
    pSecond->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &second);
    EXPECT_EQ(static_cast<NSTCSTYLE>(NSTCS_HASLINES), first) << "the first window keeps its own";
    EXPECT_EQ(0u, second);
}

TEST(DemoApp, TreeFillsTheViewThroughEveryResize)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CMDIChildWnd* pChild = app.Frame()->MDIGetActive();
    ASSERT_NE(nullptr, pChild);

    const SIZE sizes[] = {{400, 300}, {153, 97}, {640, 120}, {120, 480}};
    for (const SIZE& size : sizes) {
        pChild->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        CRect client, tree;
        pView->GetClientRect(&client);
        ::GetWindowRect(TreeWindow(pView), &tree);
        pView->ScreenToClient(&tree);
        EXPECT_EQ(client, tree) << "frame " << size.cx << "x" << size.cy;
    }
    app.Frame()->MDIMaximize(pChild);
    PumpMessages();
    CRect client, tree;
    pView->GetClientRect(&client);
    ::GetWindowRect(TreeWindow(pView), &tree);
    pView->ScreenToClient(&tree);
    EXPECT_EQ(client, tree) << "maximized";
}

TEST(DemoApp, ActivatingAWindowPutsTheFocusInItsTree)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pFirst = app.ActiveView();
    CMDIChildWnd* pFirstChild = app.Frame()->MDIGetActive();
    app.Command(ID_FILE_NEW);
    CSylvanetDemoView* pSecond = app.ActiveView();
    CMDIChildWnd* pSecondChild = app.Frame()->MDIGetActive();
    ASSERT_TRUE(pFirst && pSecond && pFirst != pSecond);

    auto focusIn = [](CSylvanetDemoView* pView) {
        HWND focus = ::GetFocus();
        HWND tree = TreeWindow(pView);
        return focus && (focus == tree || ::IsChild(tree, focus));
    };
    app.Frame()->SetForegroundWindow();
    EXPECT_TRUE(focusIn(pSecond));
    app.Frame()->MDIActivate(pFirstChild);
    PumpMessages();
    EXPECT_TRUE(focusIn(pFirst));
    app.Frame()->MDINext();
    PumpMessages();
    EXPECT_EQ(pSecondChild, app.Frame()->MDIGetActive());
    EXPECT_TRUE(focusIn(pSecond));
}

TEST(DemoApp, ToolbarButtonsFollowTheirHandlers)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    HWND toolbar = app.Frame()->m_wndToolBar.GetSafeHwnd();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(11, app.Frame()->m_wndToolBar.GetCount());
    auto enabled = [&](UINT id) { return SendMessage(toolbar, TB_ISBUTTONENABLED, id, 0) != 0; };

    struct Case {
        UINT id;
        bool withWindow;
        bool withoutWindow;
    } cases[] = {
        {ID_FILE_NEW, true, true},   {ID_FILE_OPEN, true, true},   {ID_FILE_SAVE, true, false},
        {ID_EDIT_CUT, false, false}, {ID_EDIT_COPY, false, false}, {ID_EDIT_PASTE, false, false},
        {ID_FILE_PRINT, false, false}, {ID_APP_ABOUT, true, true},
    };
    // The buttons follow in idle time.
    auto shown = [&](bool withWindow) {
        for (const Case& c : cases)
            if (enabled(c.id) != (withWindow ? c.withWindow : c.withoutWindow))
                return false;
        return true;
    };
    PumpUntil([&] { return shown(true); }, 2000);
    for (const Case& c : cases)
        EXPECT_EQ(c.withWindow, enabled(c.id)) << "with a window, button " << c.id;
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    PumpUntil([&] { return shown(false); }, 2000);
    for (const Case& c : cases)
        EXPECT_EQ(c.withoutWindow, enabled(c.id)) << "without a window, button " << c.id;
}

TEST(DemoApp, StatusBarShowsReadyOrTheHighlightedItemsPrompt)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    CStatusBar& bar = pFrame->m_wndStatusBar;
    const auto ready = [&] { return std::string(bar.GetPaneText(0)) == "Ready"; };
    PumpUntil(ready, 2000);
    EXPECT_STREQ("Ready", bar.GetPaneText(0));

    // The prompt with an em dash comes through the ANSI code page.
    char szDash[8] = "";
    WideCharToMultiByte(CP_ACP, 0, L"\x2014", 1, szDash, sizeof(szDash) - 1, nullptr, nullptr);
    const std::string expando = std::string("Displays a triangle") + szDash + "known as an expando" + szDash +
                                "on the leftmost edge of those items that have child items";
    struct Case {
        UINT id;
        std::string prompt;
    } cases[] = {
        {ID_FILE_NEW, "Create a new document"},
        {ID_GO_UPONELEVEL, "Go up one level"},
        {ID_HIDEDRIVES_CDROM, "Hide CD-ROM drives"},
        {ID_HIDEFILES_SPARSE, "Hide \"Sparse\" files"},
        {ID_STYLE_HASEXPANDOS, expando},
        {ID_TOOLS_SETSELECTEDPATH, ""},
        // The system menu's commands and the Window menu's list of windows.
        {SC_CLOSE, "Close the active window and prompts to save the documents"},
        {SC_NEXTWINDOW, "Switch to the next document window"},
        {SC_RESTORE, "Restore the window to normal size"},
        {AFX_IDM_FIRST_MDICHILD, "Activate this window"},
        {AFX_IDM_FIRST_MDICHILD + 1, "Activate this window"},
    };
    HMENU hTools = FindPopup(pFrame, {"&Tools"});
    ASSERT_TRUE(hTools);
    for (const Case& c : cases) {
        // What the system sends while the user moves through an open menu.
        pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.id, MF_HILITE), reinterpret_cast<LPARAM>(hTools));
        pFrame->SendMessage(WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(pFrame->GetSafeHwnd()));
        EXPECT_EQ(c.prompt, std::string(bar.GetPaneText(0))) << "item " << c.id;
    }
    pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0xFFFF, 0xFFFF), 0);
    PumpUntil(ready, 2000);
    EXPECT_STREQ("Ready", bar.GetPaneText(0));
}

TEST(DemoApp, StatusBarIsPaintedAgainWhenTheFrameIsMaximised)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    pFrame->SetWindowPos(nullptr, 0, 0, 640, 400, SWP_NOZORDER);
    CStatusBar& bar = pFrame->m_wndStatusBar;
    CRect left;
    const auto readyShown = [&] {
        bar.GetClientRect(&left);
        left.right = left.left + 120;
        return ShowsText(bar.GetSafeHwnd(), left);
    };
    ASSERT_TRUE(PumpUntil(readyShown, 2000)) << "\"Ready\" before";
    pFrame->ShowWindow(SW_MAXIMIZE);
    const bool shownAgain = PumpUntil(readyShown, 2000);
    EXPECT_STREQ("Ready", bar.GetPaneText(0));
    EXPECT_TRUE(shownAgain) << "\"Ready\" is shown after maximising";
    pFrame->ShowWindow(SW_RESTORE);
}

// The menu bar from the keyboard with the focus in a tree: Alt or F10 selects it, Down opens
// the menu, Escape closes the menu (its prompt goes) and a second Escape leaves the bar.
TEST(DemoApp, AltAndF10OpenTheMenuFromTheTreeAndEscapeClearsThePrompt)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    pFrame->SetForegroundWindow();
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    PumpUntil([&] { return ::IsChild(pView->m_ctrlTree.GetSafeHwnd(), ::GetFocus()) != FALSE; }, 5000);
    HWND focus = ::GetFocus();
    ASSERT_TRUE(focus && ::IsChild(pView->m_ctrlTree.GetSafeHwnd(), focus)) << "the tree has the focus";

    for (WORD startKey : {WORD(VK_MENU), WORD(VK_F10)}) {
        std::vector<MenuStep> seen;
        g_pSteps = &seen;
        g_pBar = &pFrame->m_wndStatusBar;
        UINT_PTR timer = SetTimer(nullptr, 0, 150, NextMenuStep);
        PressKey(startKey);
        PumpUntil([&] { return seen.size() == sizeof(kMenuKeys) / sizeof(kMenuKeys[0]); }, 5000);
        KillTimer(nullptr, timer);
        if (InMenuMode())
            EndMenu();
        PumpMessages();
        ASSERT_EQ(5u, seen.size()) << "key " << startKey;
        EXPECT_TRUE(seen[0].barSelected && !seen[0].popupOpen) << "key " << startKey << " selects the menu bar";
        EXPECT_TRUE(seen[1].popupOpen) << "Down opens the menu";
        EXPECT_EQ("Open an existing document", seen[2].status) << "the highlighted item's prompt";
        EXPECT_TRUE(seen[3].barSelected && !seen[3].popupOpen) << "Escape closes the menu";
        EXPECT_EQ("", seen[3].status) << "and takes its prompt away";
        EXPECT_FALSE(seen[4].barSelected) << "a second Escape leaves the menu bar";
        EXPECT_EQ("Ready", seen[4].status);
        EXPECT_EQ(focus, ::GetFocus()) << "the focus is back in the tree";
    }
}

// A maximised child's name is shown once, by the MDI frame ("App - [Document]"); restored,
// the frame's title names it again. The Window menu follows a renamed document.
TEST(DemoApp, TheMainTitleAndTheWindowMenuFollowTheActiveDocument)
{
    TempTree folder({{L"sample.cpp", 0}});
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    auto title = [&] {
        char sz[256] = "";
        pFrame->GetWindowText(sz, sizeof(sz));
        return std::string(sz);
    };
    pFrame->MDIMaximize(pFrame->MDIGetActive());
    PumpMessages();
    EXPECT_EQ("SylvanetDemo - [Document1]", title());
    ASSERT_NE(nullptr, app.App().OpenDocumentFile(Narrow(folder.PathOf(L"sample.cpp")).c_str()));
    PumpMessages();
    EXPECT_EQ("SylvanetDemo - [sample.cpp]", title());

    CDocument* pDoc = pFrame->MDIGetActive()->GetActiveDocument();
    ASSERT_TRUE(pDoc->DoSave(Narrow(folder.PathOf(L"renamed.cpp")).c_str()));
    PumpMessages();
    EXPECT_EQ("SylvanetDemo - [renamed.cpp]", title());
    HMENU hWindow = FindPopup(pFrame, {"&Window"});
    EXPECT_EQ("&1 Document1", MenuItemText(hWindow, AFX_IDM_FIRST_MDICHILD));
    EXPECT_EQ("&2 renamed.cpp", MenuItemText(hWindow, AFX_IDM_FIRST_MDICHILD + 1));

    pFrame->MDIRestore(pFrame->MDIGetActive());
    PumpMessages();
    EXPECT_EQ("SylvanetDemo - renamed.cpp", title());
    app.Command(ID_FILE_CLOSE);
    DeleteFileW(folder.PathOf(L"renamed.cpp").c_str());
}

// Types the name of a file that doesn't exist and reads the caption of the message this brings up.
// Two modal loops are nested here, so the inner DriveModal runs from within the handler of the
// outer one.
TEST(DemoApp, TheOpenDialogsMessagesCarryItsTitle)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    TempTree folder({});
    // Stays as it is if no message box appears, which makes that failure readable in the output.
    std::string caption = "(no message)";
    DriveModal(DialogOwnedBy(app.Frame()->GetSafeHwnd()),
               [&](HWND hDlg) {
                   // Depending on its style, the file dialog has its name box as a combo box or as
                   // a plain edit control, each with its own id.
                   const int nameBox = GetDlgItem(hDlg, cmb13) ? cmb13 : edt1;
                   TypeText(hDlg, nameBox, Narrow(folder.PathOf(L"missing.cpp")));
                   // The message box is recognised by its owner, the file dialog, since its
                   // caption is the thing being tested.
                   DriveModal([hDlg](HWND h) { return GetWindow(h, GW_OWNER) == hDlg; },
                              [&](HWND hBox) {
                                  char sz[128] = "";
                                  GetWindowTextA(hBox, sz, sizeof(sz));
                                  caption = sz;
                                  PostMessage(hBox, WM_COMMAND, IDOK, 0);
                              },
                              [&] { Click(hDlg, IDOK); }, 3000);
                   // The refused name leaves the file dialog open, so it has to be cancelled
                   // before the outer command can return.
                   PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
               },
               [&] { app.Command(ID_FILE_OPEN); });
    EXPECT_EQ("Open", caption) << "the file-does-not-exist message";
    EXPECT_EQ(1, app.ChildCount());
}

// The two menu bars word their About item differently, which tells which of them is in use. The
// one without a document window has no Tools menu.
TEST(DemoApp, MenusSwitchWithTheDocumentWindows)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    HMENU hHelp = FindPopup(pFrame, {"&Help"});
    EXPECT_EQ("&About Brackwell...", MenuItemText(hHelp, ID_APP_ABOUT));
    EXPECT_TRUE(FindPopup(pFrame, {"&Tools", "Style"}));
    EXPECT_TRUE(FindPopup(pFrame, {"&Tools", "Hide Files"}));
    EXPECT_TRUE(FindPopup(pFrame, {"&Tools", "Hide Drives"}));
    EXPECT_TRUE(FindPopup(pFrame, {"&Tools", "Hide Folders"}));
    // A command without a handler anywhere is shown disabled.
    EXPECT_TRUE(OpenedMenuState(pFrame, {"&Window"}, ID_WINDOW_NEW) >= 0);
    // A missing item is reported as -1, which has the grayed bit set too, so the check above for a
    // found item keeps the two failures apart.
    EXPECT_FALSE(OpenedMenuState(pFrame, {"&Window"}, ID_WINDOW_NEW) & MF_GRAYED);

    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    // Looked up again because closing the last document window put another menu bar in place.
    hHelp = FindPopup(pFrame, {"&Help"});
    EXPECT_EQ("&About SylvanetDemo...", MenuItemText(hHelp, ID_APP_ABOUT));
    EXPECT_EQ(nullptr, FindPopup(pFrame, {"&Tools"}));
    EXPECT_EQ(3, GetMenuItemCount(::GetMenu(pFrame->GetSafeHwnd())));
}

TEST(DemoApp, AboutBoxOpensAndCloses)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    std::string text;
    // Left, top, right and bottom in dialog units: 7 + 20 gives 27. It is turned into pixels
    // further down.
    CRect iconRect, expected(7, 7, 27, 27);
    HICON hIcon = nullptr;
    bool shown = DriveModal(CaptionIs("About SylvanetDemo"),
                            [&](HWND hDlg) {
                                char sz[128] = "";
                                GetWindowTextA(GetDlgItem(hDlg, IDOK), sz, sizeof(sz));
                                text = sz;
                                // The icon control: 7, 7, 20 x 20 dialog units, showing icon 128.
                                for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
                                    if ((GetWindowLongA(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                                        GetWindowRect(h, &iconRect);
                                        // A RECT is passed as two points, which moves both corners
                                        // from screen to dialog coordinates in one call.
                                        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&iconRect), 2);
                                        hIcon = reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0));
                                    }
                                // The size of a dialog unit depends on the dialog's font, so the
                                // conversion needs the dialog while it is still open.
                                MapDialogRect(hDlg, &expected);
                                Click(hDlg, IDOK);
                            },
                            [&] { app.Command(ID_APP_ABOUT); });
    EXPECT_TRUE(shown);
    EXPECT_EQ("OK", text);
    EXPECT_EQ(expected, iconRect) << iconRect.left << "," << iconRect.top << " " << iconRect.Width() << "x"
                                  << iconRect.Height() << " against " << expected.left << "," << expected.top << " "
                                  << expected.Width() << "x" << expected.Height();
    EXPECT_NE(nullptr, hIcon);
}

// Compares the file's bytes after opening, Save, Save As onto itself and exit. A second
// application then has to find the path in the list the first one left in the registry.
TEST(DemoApp, OpenedFilesAreNeverChangedAndAreRememberedAcrossRuns)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
    TempTree folder({{L"notes.cpp", 0}});
    const std::string path = Narrow(folder.PathOf(L"notes.cpp"));
    // The CR LF ends and the closing line make a rewrite in another form, or a cut, visible.
    const std::string bytes = "int main() { return 0; }\r\n// keep me\r\n";
    { std::ofstream(path, std::ios::binary) << bytes; }

    {
        // The quotes keep a path with spaces together as one argument. The file takes the place of
        // the empty start-up document, so there is one window.
        DemoApp app(("\"" + path + "\"").c_str());
        ASSERT_TRUE(app.Started());
        EXPECT_EQ(1, app.ChildCount());
        CMDIChildWnd* pChild = app.Frame()->MDIGetActive();
        ASSERT_NE(nullptr, pChild);
        char szTitle[256] = "";
        pChild->GetWindowText(szTitle, sizeof(szTitle));
        EXPECT_NE(nullptr, std::strstr(szTitle, "notes.cpp")) << szTitle;
        EXPECT_EQ(bytes, ReadFileBytes(path)) << "opening reads nothing and writes nothing";
        app.Command(ID_FILE_SAVE);
        EXPECT_EQ(bytes, ReadFileBytes(path)) << "saving leaves the file as it was";

        // Save As onto the same file asks before replacing it; Yes confirms.
        HWND hFrame = app.Frame()->GetSafeHwnd();
        std::string replaceCaption = "(not asked)";
        // Choosing the existing file makes the dialog ask a question of its own, so the answer is
        // given in a second, nested DriveModal.
        bool bAsked = DriveModal(DialogOwnedBy(hFrame),
                                 [&](HWND hDlg) {
                                     const int nameBox = GetDlgItem(hDlg, cmb13) ? cmb13 : edt1;
                                     TypeText(hDlg, nameBox, path);
                                     DriveModal([hDlg](HWND h) { return GetWindow(h, GW_OWNER) == hDlg; },
                                                [&](HWND hBox) {
                                                    char sz[128] = "";
                                                    GetWindowTextA(hBox, sz, sizeof(sz));
                                                    replaceCaption = sz;
                                                    PostMessage(hBox, WM_COMMAND, IDYES, 0);
                                                },
                                                [&] { Click(hDlg, IDOK); }, 3000);
                                 },
                                 [&] { app.Command(ID_FILE_SAVE_AS); });
        EXPECT_TRUE(bAsked) << "no file dialog";
        EXPECT_EQ("Save As", replaceCaption) << "the replace question, with the dialog's title";
        EXPECT_EQ(bytes, ReadFileBytes(path)) << "Save As leaves the file as it was";
        app.Command(ID_FILE_CLOSE);
        // The first run must be over before the registry is read and a second application is
        // started.
        EXPECT_EQ(0, app.End());
    }
    EXPECT_EQ(bytes, ReadFileBytes(path));
    std::string stored = RegistryString(kRecentKey, "File1");
    // Compared without regard to case, as Windows paths that differ only in case name the same
    // file.
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), stored.c_str())) << stored;

    DemoApp second;
    ASSERT_TRUE(second.Started());
    CRecentFileList* pRecent = second.App().m_pRecentFileList;
    ASSERT_NE(nullptr, pRecent);
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), (*pRecent)[0]));
}

namespace {

// "#32770" is the window class of system dialogs, message boxes included, so this also catches a
// question the test does not expect.
bool AnyDialog(HWND hwnd)
{
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    return std::strcmp(cls, "#32770") == 0;
}

// 0xFFFF is the id of the text control in a system message box. A window without such a control
// gives an empty string.
std::string MessageText(HWND hBox)
{
    char sz[512] = "";
    GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
    return sz;
}

} // namespace

// Opens five files in a row, reopens one from the menu and then picks one that has been deleted.
// The list is checked after each stage and once more in the registry after the end.
TEST(DemoApp, TheRecentFileListKeepsFourAndForgetsAFileThatIsGone)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
    TempTree folder({{L"one.cpp", 0}, {L"two.cpp", 0}, {L"three.cpp", 0}, {L"four.cpp", 0}, {L"five.cpp", 0}});
    auto path = [&](const wchar_t* name) { return Narrow(folder.PathOf(name)); };
    auto entries = [](CRecentFileList& list) {
        std::vector<std::string> names;
        // GetSize gives the number of places, not of files, so a free place comes out as an empty
        // string.
        for (int i = 0; i < list.GetSize(); ++i)
            names.push_back(Narrow(std::wstring(CA2W(list[i]))));
        return names;
    };
    {
        DemoApp app;
        ASSERT_TRUE(app.Started());
        for (const wchar_t* name : {L"one.cpp", L"two.cpp", L"three.cpp", L"four.cpp", L"five.cpp"})
            ASSERT_NE(nullptr, app.App().OpenDocumentFile(path(name).c_str()));
        CRecentFileList& list = *app.App().m_pRecentFileList;
        ASSERT_EQ(4, list.GetSize());
        // The newest comes first: opening one to five leaves five, four, three, two, and one has
        // dropped out.
        EXPECT_EQ((std::vector<std::string>{path(L"five.cpp"), path(L"four.cpp"), path(L"three.cpp"), path(L"two.cpp")}),
                  entries(list)) << "the fifth file pushed out the oldest";
        // Four entries have the ids from the first to the first plus 3, so the id after that must
        // be absent.
        ASSERT_GE(OpenedMenuState(app.Frame(), {"&File"}, ID_FILE_MRU_FILE1 + 3), 0);
        EXPECT_EQ(-1, OpenedMenuState(app.Frame(), {"&File"}, ID_FILE_MRU_FILE1 + 4));

        // Chosen from the menu after its window closed: opened again, and first in the list.
        app.App().CloseAllDocuments(FALSE);
        // Index 2 is three.cpp at this point. Opening it moves it to the front, which makes the
        // list three, five, four, two.
        app.Command(ID_FILE_MRU_FILE1 + 2);
        ASSERT_EQ(1, app.ChildCount());
        char szTitle[256] = "";
        app.Frame()->MDIGetActive()->GetWindowText(szTitle, sizeof(szTitle));
        EXPECT_STREQ("three.cpp", szTitle);
        EXPECT_EQ(path(L"three.cpp"), entries(list)[0]);

        // An entry whose file was deleted: the message, then the entry leaves the list.
        ASSERT_EQ(path(L"four.cpp"), entries(list)[2]);
        DeleteFileW(folder.PathOf(L"four.cpp").c_str());
        std::string text;
        EXPECT_TRUE(DriveModal(AnyDialog,
                               [&](HWND hBox) {
                                   text = MessageText(hBox);
                                   PostMessage(hBox, WM_COMMAND, IDOK, 0);
                               },
                               [&] { app.Command(ID_FILE_MRU_FILE1 + 2); }));
        EXPECT_EQ(0u, text.find("Failed to open document.")) << text;
        // The later entry moves up to close the gap, and the freed place at the end is empty.
        EXPECT_EQ((std::vector<std::string>{path(L"three.cpp"), path(L"five.cpp"), path(L"two.cpp"), ""}),
                  entries(list));
        EXPECT_EQ(1, app.ChildCount());
        EXPECT_EQ(0, app.End());
    }
    EXPECT_EQ(0, lstrcmpiA(path(L"three.cpp").c_str(), RegistryString(kRecentKey, "File1").c_str()));
    // Registry names count from 1, so File3 is the list's index 2. File4 must be gone although
    // four entries were in use earlier in the run.
    EXPECT_EQ(0, lstrcmpiA(path(L"two.cpp").c_str(), RegistryString(kRecentKey, "File3").c_str()));
    EXPECT_EQ("", RegistryString(kRecentKey, "File4"));
    EXPECT_EQ("", RegistryString(kRecentKey, "File5")) << "four entries at most";
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
}

namespace {

// Answers every message box of this thread with OK, once each, recording its text; the first
// one seen also gets `whileUp` run (a second command arriving while the box is up).
struct BoxAnswerer {
    std::vector<std::string> texts;
    std::function<void(HWND)> whileUp;
};
BoxAnswerer* g_pBoxes = nullptr;

BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM)
{
    if (!IsWindowVisible(hwnd) || !AnyDialog(hwnd) || GetPropA(hwnd, "answered"))
        return TRUE;
    SetPropA(hwnd, "answered", reinterpret_cast<HANDLE>(1));
    g_pBoxes->texts.push_back(MessageText(hwnd));
    if (auto later = std::exchange(g_pBoxes->whileUp, nullptr)) {
        later(hwnd);
        return TRUE;
    }
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pBoxes)
        EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

} // namespace

// A second recent-file command while the first one's "Failed to open document" box is up
// (the box's loop dispatches it): each box is answered, each entry of a file that is gone
// leaves the list and no other does, and the application closes cleanly.
TEST(DemoApp, RecentFilesOpenedWhileTheFirstFailureIsShown)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
    TempTree folder({{L"kept.cpp", 0}, {L"first.cpp", 0}, {L"second.cpp", 0}});
    auto path = [&](const wchar_t* name) { return Narrow(folder.PathOf(name)); };
    // Which entry the outer command names, and which the nested one (-1: the main window is
    // closed instead); then the boxes shown and the list's first two entries after them.
    const struct {
        int outer, nested;
        size_t boxes;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {0, 1, 2, L"kept.cpp", nullptr},
        {1, 0, 2, L"kept.cpp", nullptr},
        {0, -1, 1, L"second.cpp", L"kept.cpp"},
    };
    for (const auto& c : cases) {
        DemoApp app;
        ASSERT_TRUE(app.Started());
        for (const wchar_t* name : {L"kept.cpp", L"second.cpp", L"first.cpp"}) {
            CloseHandle(CreateFileW(folder.PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
            ASSERT_NE(nullptr, app.App().OpenDocumentFile(path(name).c_str()));
        }
        app.App().CloseAllDocuments(FALSE);
        DeleteFileW(folder.PathOf(L"first.cpp").c_str());
        DeleteFileW(folder.PathOf(L"second.cpp").c_str());
        CRecentFileList& list = *app.App().m_pRecentFileList;
        ASSERT_EQ(path(L"first.cpp"), Narrow(std::wstring(CA2W(list[0]))));

        BoxAnswerer boxes;
        HWND frame = app.Frame()->GetSafeHwnd();
        boxes.whileUp = [&](HWND first) {
            // Sent from within the first box's loop, as its dispatch of a posted message would;
            // the first box is answered after that.
            if (c.nested >= 0)
                SendMessage(frame, WM_COMMAND, ID_FILE_MRU_FILE1 + c.nested, 0);
            else
                SendMessage(frame, WM_CLOSE, 0, 0);
            if (IsWindow(first))
                PostMessage(first, WM_COMMAND, IDOK, 0);
        };
        g_pBoxes = &boxes;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
        app.Command(ID_FILE_MRU_FILE1 + c.outer);
        KillTimer(nullptr, timer);
        g_pBoxes = nullptr;
        PumpMessages();
        const std::string which = "outer " + std::to_string(c.outer) + ", nested " + std::to_string(c.nested);
        ASSERT_EQ(c.boxes, boxes.texts.size()) << which;
        for (const std::string& text : boxes.texts)
            EXPECT_EQ(0u, text.find("Failed to open document.")) << text;
        EXPECT_EQ(path(c.first), Narrow(std::wstring(CA2W(list[0])))) << which;
        EXPECT_EQ(c.second ? path(c.second) : "", Narrow(std::wstring(CA2W(list[1])))) << which;
        if (c.nested >= 0)
            EXPECT_EQ(0, app.ChildCount()) << which;
        EXPECT_EQ(0, app.End()) << which;
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
}

// Goes through the actions that could leave a document looking changed, then exits and waits to
// see whether a dialog comes up.
TEST(DemoApp, ExitAfterOpenSaveAsAndNewWindowAsksNothing)
{
    TempTree folder({{L"kept.cpp", 0}});
    DemoApp app;
    ASSERT_TRUE(app.Started());
    ASSERT_NE(nullptr, app.App().OpenDocumentFile(Narrow(folder.PathOf(L"kept.cpp")).c_str()));
    const std::string copy = Narrow(folder.PathOf(L"copy.cpp"));
    ASSERT_TRUE(DriveModal(DialogOwnedBy(app.Frame()->GetSafeHwnd()),
                           [&](HWND hDlg) {
                               TypeText(hDlg, GetDlgItem(hDlg, cmb13) ? cmb13 : edt1, copy);
                               Click(hDlg, IDOK);
                           },
                           [&] { app.Command(ID_FILE_SAVE_AS); }));
    app.Command(ID_WINDOW_NEW);
    // The start-up document, the opened file and the second window on that file.
    ASSERT_EQ(3, app.ChildCount());

    // No dialog is expected, so the wait is a short one. If one does appear, the handler cancels
    // it and the test fails instead of hanging.
    bool asked = DriveModal(AnyDialog, [](HWND hDlg) { PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0); },
                            [&] { app.Command(ID_APP_EXIT); }, 1000);
    EXPECT_FALSE(asked);
    // MFC clears this pointer when the main window is destroyed, so null shows that the exit went
    // through.
    EXPECT_EQ(nullptr, app.App().m_pMainWnd) << "the application closed";
    DeleteFileA(copy.c_str());
}

namespace {

std::string g_shotFolder;
// Points at the screenshot test's local list. It is null outside that test, and the callback
// checks for this.
std::vector<std::function<void()>>* g_pShotSteps = nullptr;

// Runs the next step of a screenshot from a timer, inside a menu's or dialog's own loop.
void CALLBACK NextShotStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pShotSteps && !g_pShotSteps->empty()) {
        // The step is copied and taken off the list before it runs. A tick that arrives while it
        // is running then goes on to the next step and doesn't repeat this one.
        auto step = g_pShotSteps->front();
        g_pShotSteps->erase(g_pShotSteps->begin());
        step();
    }
}

// Presses and releases a key through the system's input. A modifier the caller is holding down
// applies to it, as with Alt+T below.
void Type(WORD vk)
{
    keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
}

// Widens the rectangle behind lParam by each visible window and returns TRUE so that the
// enumeration goes on.
BOOL CALLBACK AddShownWindow(HWND hwnd, LPARAM lParam)
{
    RECT* all = reinterpret_cast<RECT*>(lParam);
    RECT r;
    if (IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r))
        UnionRect(all, all, &r);
    return TRUE;
}

// The frame and whatever of this thread is shown over it (menus, dialogs), in screen coordinates.
RECT ShownOverFrame(HWND hFrame)
{
    RECT all;
    GetWindowRect(hFrame, &all);
    // Menus and dialogs are top-level windows of this thread, so a picture grows to include the
    // parts that reach beyond the frame.
    EnumThreadWindows(GetCurrentThreadId(), AddShownWindow, reinterpret_cast<LPARAM>(&all));
    return all;
}

void Shoot(HWND hFrame, const char* name)
{
    RECT rect = ShownOverFrame(hFrame);
    EXPECT_TRUE(SaveScreen(rect, g_shotFolder + "\\" + name + ".bmp")) << name;
}

} // namespace

// The README's pictures, saved as bitmaps into the folder named by SYLVANET_SHOTS. Run by hand:
//   SYLVANET_SHOTS='Z:\tmp\shots' demo_app_test --gtest_also_run_disabled_tests --gtest_filter=*Screenshots*
TEST(DemoApp, DISABLED_Screenshots)
{
    char folder[MAX_PATH] = "";
    ASSERT_TRUE(GetEnvironmentVariableA("SYLVANET_SHOTS", folder, sizeof(folder))) << "set SYLVANET_SHOTS";
    g_shotFolder = folder;
    CreateDirectoryA(folder, nullptr);
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    HWND hFrame = pFrame->GetSafeHwnd();
    pFrame->SetWindowPos(nullptr, 0, 0, 760, 520, SWP_NOZORDER);
    pFrame->SetForegroundWindow();
    PumpMessages(300);
    std::vector<std::function<void()>> steps;
    g_pShotSteps = &steps;
    UINT_PTR timer = SetTimer(nullptr, 0, 300, NextShotStep);

    // The Style menu, opened from the keyboard: Alt+T, down to Style, Right.
    steps = {[] { Type(VK_DOWN); }, [] { Type(VK_DOWN); }, [] { Type(VK_DOWN); }, [] { Type(VK_DOWN); },
             [] { Type(VK_RIGHT); }, [] {}, [&] { Shoot(hFrame, "style-menu"); EndMenu(); }};
    keybd_event(VK_MENU, 0, 0, 0);
    Type('T');
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    PumpMessages(3000);

    // The dialogs, over the frame.
    for (auto shot : {std::make_pair(UINT(ID_TOOLS_FILENAMEMASK), "mask-dialog"),
                      std::make_pair(UINT(ID_TOOLS_SETSELECTEDPATH), "path-dialog"),
                      std::make_pair(UINT(ID_APP_ABOUT), "about-box")}) {
        const char* name = shot.second;
        steps = {[] {}, [&, name] {
                     Shoot(hFrame, name);
                     HWND hDlg = GetActiveWindow();
                     PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
                 }};
        app.Command(shot.first);
        PumpMessages(300);
    }

    // Files shown, a folder selected deep in the tree, the document window maximised.
    pFrame->MDIMaximize(pFrame->MDIGetActive());
    app.Command(ID_TOOLS_SHOWFILES);
    CSylvanetDemoCtrl& tree = app.ActiveView()->m_ctrlTree;
    wchar_t module[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring source = module;   // ...\build\tests\demo\demo_app_test.exe: the sources lie beside build
    for (int up = 0; up < 4; ++up)
        source = source.substr(0, source.find_last_of(L'\\'));
    CComPtr<IShellItem> res = ItemFromPath(source + L"\\demo\\res");
    ASSERT_TRUE(res);
    tree.SelectItem(res, false);
    tree.GetTreeControl()->EnsureItemVisible(ItemFromPath(source + L"\\demo"));
    PumpMessages(1500);
    Shoot(hFrame, "files-shown");
    KillTimer(nullptr, timer);
    g_pShotSteps = nullptr;
}
