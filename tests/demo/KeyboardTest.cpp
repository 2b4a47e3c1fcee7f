// The demo from the keyboard, with the focus in a tree: the accelerators, F5 in the tree,
// and keys that have no command.
#include "DemoTestSupport.h"
#include "PumpUntil.h"

namespace {

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Started());
        m_app.Frame()->SetForegroundWindow();
        Pump(100);
        ASSERT_TRUE(FocusInTree()) << "the tree has the focus";
    }
    bool FocusInTree()
    {
        CSylvanetDemoView* pView = m_app.ActiveView();
        HWND focus = ::GetFocus();
        return pView && focus && ::IsChild(pView->m_ctrlTree.GetSafeHwnd(), focus);
    }
    // Whether the key opened a dialog with that caption (which is then cancelled).
    bool KeyOpens(const std::string& caption, WORD vk, bool ctrl, bool shift = false)
    {
        return DriveModal(CaptionIs(caption), [](HWND hDlg) { PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0); },
                          [&] { PressKey(vk, ctrl, shift); }, 1500);
    }

    DemoApp m_app;
};

} // namespace

TEST_F(KeyboardTest, AcceleratorsReachTheirCommandsFromTheTree)
{
    PressKey('N', true);
    EXPECT_EQ(2, m_app.ChildCount()) << "Ctrl+N";
    EXPECT_TRUE(FocusInTree()) << "the new window's tree";
    EXPECT_TRUE(KeyOpens("Open", 'O', true)) << "Ctrl+O";
    EXPECT_TRUE(KeyOpens("Save As", 'S', true)) << "Ctrl+S on a document without a file";

    // F6 and Shift+F6 are accelerators of commands without a handler: nothing happens.
    CMDIChildWnd* pActive = m_app.Frame()->MDIGetActive();
    auto anyDialog = [](HWND h) {
        char cls[32] = "";
        GetClassNameA(h, cls, sizeof(cls));
        return std::string(cls) == "#32770";
    };
    for (bool shift : {false, true}) {
        bool dialog = DriveModal(anyDialog, [](HWND hDlg) { PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0); },
                                 [&] { PressKey(VK_F6, false, shift); }, 500);
        EXPECT_FALSE(dialog) << (shift ? "Shift+F6" : "F6");
        EXPECT_EQ(pActive, m_app.Frame()->MDIGetActive());
        EXPECT_EQ(2, m_app.ChildCount());
        EXPECT_TRUE(FocusInTree());
    }
}

TEST_F(KeyboardTest, F5InTheTreeRebuildsItKeepingTheSelection)
{
    TempTree folder({{L"A\\", 0}, {L"A\\inner\\", 0}, {L"Hidden\\", FILE_ATTRIBUTE_HIDDEN}});
    CSylvanetDemoView* pView = m_app.ActiveView();
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    ShowRoot(*pView, folder.Path());
    ASSERT_FALSE(Contains(ChildNames(tree, FirstRoot(tree)), L"Hidden"));
    CComPtr<IShellItem> a = ItemFromPath(folder.PathOf(L"A"));
    ASSERT_EQ(S_OK, tree.SelectItem(a, true));
    Pump();
    // The setter only stores the rule; only a rebuild shows its effect.
    tree.SetFolderAttributesToHide(0);
    ASSERT_FALSE(Contains(ChildNames(tree, FirstRoot(tree)), L"Hidden"));
    ASSERT_TRUE(FocusInTree());

    PressKey(VK_F5);
    EXPECT_TRUE(Contains(ChildNames(tree, FirstRoot(tree)), L"Hidden")) << "F5 rebuilt the tree";
    EXPECT_EQ(Narrow(folder.PathOf(L"A")), Narrow(SelectedPath(tree)));
    EXPECT_TRUE(IsExpanded(tree, a));

    // A tree left without a root item (a root folder that could not be made) stays empty.
    tree.m_pRootItem.Release();
    tree.GetTreeControl()->RemoveAllRoots();
    PressKey(VK_F5);
    EXPECT_TRUE(RootPaths(tree).empty());
}

namespace {

// What the menu loop showed, seen from a timer inside it; the menu is then closed.
struct ShownMenu {
    HMENU menu = nullptr;
    HWND owner = nullptr;
};
ShownMenu* g_pShown = nullptr;

void CALLBACK NoteShownMenu(HWND, UINT, UINT_PTR, DWORD)
{
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32768", nullptr); h; h = FindWindowExA(nullptr, h, "#32768", nullptr)) {
        if (!IsWindowVisible(h) || GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId())
            continue;
        GUITHREADINFO info = {sizeof(info)};
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        g_pShown->menu = reinterpret_cast<HMENU>(SendMessage(h, MN_GETHMENU, 0, 0));
        g_pShown->owner = info.hwndMenuOwner;
        EndMenu();
        return;
    }
}

} // namespace

// Alt+- opens the document window's system menu, as it does from any child window of it.
TEST_F(KeyboardTest, AltMinusOpensTheDocumentWindowsSystemMenuFromTheTree)
{
    CMDIChildWnd* pChild = m_app.Frame()->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    ShownMenu shown;
    g_pShown = &shown;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, NoteShownMenu);
    keybd_event(VK_MENU, 0, 0, 0);
    keybd_event(VK_OEM_MINUS, 0, 0, 0);
    keybd_event(VK_OEM_MINUS, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    PumpUntil([&] { return shown.menu != nullptr; }, 3000);
    KillTimer(nullptr, timer);
    g_pShown = nullptr;
    Pump();
    EXPECT_EQ(::GetSystemMenu(pChild->GetSafeHwnd(), FALSE), shown.menu) << "the child's system menu";
    EXPECT_EQ(pChild->GetSafeHwnd(), shown.owner);
    EXPECT_TRUE(FocusInTree()) << "closed, the focus is back in the tree";
}
