// The demo application as a user meets it: start-up, document windows, the tree filling
// its view and holding the focus, toolbar and status bar, the menus, and the files and
// registry entries it touches.
#include "DemoTestSupport.h"
#include <commctrl.h>
#include <dlgs.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <knownfolders.h>
#include <shlobj.h>
#include "resource.h"

namespace {

std::wstring DesktopPath()
{
    CComPtr<IShellItem> desktop;
    SHCreateItemInKnownFolder(FOLDERID_Desktop, 0, nullptr, IID_PPV_ARGS(&desktop));
    return PathOf(desktop);
}

HWND TreeWindow(CSylvanetDemoView* pView)
{
    return pView ? pView->m_ctrlTree.GetSafeHwnd() : nullptr;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RegistryString(const char* key, const char* value)
{
    char sz[MAX_PATH] = "";
    DWORD cb = sizeof(sz);
    if (RegGetValueA(HKEY_CURRENT_USER, key, value, RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return "";
    return sz;
}

const char kRecentKey[] = "Software\\Quenwick\\SylvanetDemo\\Recent File List";

} // namespace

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
    CComPtr<IShellItem> item;
    tree.GetTreeControl()->GetNextItem(root, NSTCGNI_CHILD, &item);
    EXPECT_TRUE(item) << "the desktop shows no items";
    for (int n = 0; item && n < 100; ++n) {
        SFGAOF attributes = 0;
        item->GetAttributes(SFGAO_FOLDER, &attributes);
        EXPECT_TRUE(attributes & SFGAO_FOLDER) << Narrow(PathOf(item));
        CComPtr<IShellItem> next;
        tree.GetTreeControl()->GetNextItem(item, NSTCGNI_NEXT, &next);
        item = next;
    }

    // The styles the view asks for, and the one the control adds.
    NSTCSTYLE style = 0;
    ASSERT_EQ(S_OK, tree.GetTreeControl()->GetControlStyle(0xFFFFFFFF, &style));
    EXPECT_EQ(0x10001289u, style & 0x10001289u);
}

TEST(DemoApp, NewWindowGivesASecondIndependentTree)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pFirst = app.ActiveView();
    ASSERT_NE(nullptr, pFirst);
    pFirst->m_ctrlTree.SetFileAttributesToHide(0);

    app.Command(ID_WINDOW_NEW);
    EXPECT_EQ(2, app.ChildCount());
    CSylvanetDemoView* pSecond = app.ActiveView();
    ASSERT_NE(nullptr, pSecond);
    ASSERT_NE(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetDocument(), pSecond->GetDocument());
    EXPECT_EQ(0x1106u, pSecond->m_ctrlTree.GetFileAttributesToHide()) << "starts with the defaults";
    EXPECT_EQ(1u, RootPaths(pSecond->m_ctrlTree).size());

    // Commands reach the active window only.
    app.Command(ID_TOOLS_SHOWFILES);
    app.Command(ID_STYLE_HASLINES);
    EXPECT_TRUE(pSecond->m_ctrlTree.m_bShowFiles);
    EXPECT_FALSE(pFirst->m_ctrlTree.m_bShowFiles);
    NSTCSTYLE first = 0, second = 0;
    pFirst->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &first);
    pSecond->m_ctrlTree.GetTreeControl()->GetControlStyle(NSTCS_HASLINES, &second);
    EXPECT_EQ(0u, first);
    EXPECT_EQ(static_cast<NSTCSTYLE>(NSTCS_HASLINES), second);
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
        Pump();
        CRect client, tree;
        pView->GetClientRect(&client);
        ::GetWindowRect(TreeWindow(pView), &tree);
        pView->ScreenToClient(&tree);
        EXPECT_EQ(client, tree) << "frame " << size.cx << "x" << size.cy;
    }
    app.Frame()->MDIMaximize(pChild);
    Pump();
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
    Pump();
    EXPECT_TRUE(focusIn(pFirst));
    app.Frame()->MDINext();
    Pump();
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
    Pump(100);
    for (const Case& c : cases)
        EXPECT_EQ(c.withWindow, enabled(c.id)) << "with a window, button " << c.id;
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    Pump(100);
    for (const Case& c : cases)
        EXPECT_EQ(c.withoutWindow, enabled(c.id)) << "without a window, button " << c.id;
}

TEST(DemoApp, StatusBarShowsReadyOrTheHighlightedItemsPrompt)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CMainFrame* pFrame = app.Frame();
    CStatusBar& bar = pFrame->m_wndStatusBar;
    Pump(100);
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
    Pump(100);
    EXPECT_STREQ("Ready", bar.GetPaneText(0));
}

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
    EXPECT_FALSE(OpenedMenuState(pFrame, {"&Window"}, ID_WINDOW_NEW) & MF_GRAYED);

    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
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
    bool shown = DriveModal(CaptionIs("About SylvanetDemo"),
                            [&](HWND hDlg) {
                                char sz[128] = "";
                                GetWindowTextA(GetDlgItem(hDlg, IDOK), sz, sizeof(sz));
                                text = sz;
                                Click(hDlg, IDOK);
                            },
                            [&] { app.Command(ID_APP_ABOUT); });
    EXPECT_TRUE(shown);
    EXPECT_EQ("OK", text);
}

TEST(DemoApp, OpenedFilesAreNeverChangedAndAreRememberedAcrossRuns)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
    TempTree folder({{L"notes.cpp", 0}});
    const std::string path = Narrow(folder.PathOf(L"notes.cpp"));
    const std::string bytes = "int main() { return 0; }\r\n// keep me\r\n";
    { std::ofstream(path, std::ios::binary) << bytes; }

    {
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

        // Save As onto the same file, confirming the replacement if asked.
        HWND hFrame = app.Frame()->GetSafeHwnd();
        bool bAsked = DriveModal(DialogOwnedBy(hFrame),
                                 [&](HWND hDlg) {
                                     const int nameBox = GetDlgItem(hDlg, cmb13) ? cmb13 : edt1;
                                     TypeText(hDlg, nameBox, path);
                                     DriveModal([hDlg](HWND h) { return GetWindow(h, GW_OWNER) == hDlg; },
                                                [](HWND hBox) { PostMessage(hBox, WM_COMMAND, IDYES, 0); },
                                                [&] { Click(hDlg, IDOK); }, 3000);
                                 },
                                 [&] { app.Command(ID_FILE_SAVE_AS); });
        EXPECT_TRUE(bAsked) << "no file dialog";
        EXPECT_EQ(bytes, ReadFileBytes(path)) << "Save As leaves the file as it was";
        app.Command(ID_FILE_CLOSE);
        EXPECT_EQ(0, app.End());
    }
    EXPECT_EQ(bytes, ReadFileBytes(path));
    std::string stored = RegistryString(kRecentKey, "File1");
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), stored.c_str())) << stored;

    DemoApp second;
    ASSERT_TRUE(second.Started());
    CRecentFileList* pRecent = second.App().m_pRecentFileList;
    ASSERT_NE(nullptr, pRecent);
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), (*pRecent)[0]));
}
