// The commands that ask first: the filename-mask and selected-path dialogs and the
// folder browser, each driven as a user would, on real folders.
#include "DemoTestSupport.h"
#include <shlobj.h>
#include <atlconv.h>

namespace {

// DriveModal finds the dialog to drive through CaptionIs, so both strings have to match the titles
// the dialogs show.
const char kMaskCaption[] = "Specify the Filename Mask";
const char kPathCaption[] = "Specify the Path to select";

// Each test gets its own temporary folder and a freshly started application whose active tree has
// that folder as its root. EnterMask and EnterPath run a menu command and work the modal dialog it
// opens from a callback, and the tests then read the result back from the tree.
class DialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_pView
        // without checking it again.
        ASSERT_TRUE(m_app.Started());
        m_pView = m_app.ActiveView();
        ASSERT_NE(nullptr, m_pView);
        ShowRoot(*m_pView, m_folder.Path());
    }
    CSylvanetDemoCtrl& Tree() { return m_pView->m_ctrlTree; }
    // Lists the direct children of the first root as the tree shows them now, so call it again
    // after every step that may change the tree.
    std::vector<std::wstring> Shown() { return ChildNames(Tree(), FirstRoot(Tree())); }

    // Opens the mask dialog, reports what it showed, types `text` and confirms (or cancels).
    std::string EnterMask(const std::string& text, int button = IDOK)
    {
        // This text survives only if the callback never ran, so a dialog that did not open shows
        // up in the caller's comparison instead of passing as an empty field.
        std::string shown = "(no dialog)";
        DriveModal(CaptionIs(kMaskCaption),
                   [&](HWND hDlg) {
                       // Read before TypeText changes the field.
                       shown = ItemText(hDlg, IDC_MASK);
                       TypeText(hDlg, IDC_MASK, text);
                       Click(hDlg, button);
                   },
                   [&] { m_app.Command(ID_TOOLS_FILENAMEMASK); });
        return shown;
    }

    // Opens the path dialog and checks that it opens empty, then types and confirms.
    void EnterPath(const std::string& path, bool bExpand, int button = IDOK)
    {
        // The expectations inside the callback are not reached when no dialog opens, which is why
        // the result is kept and checked at the end.
        bool opened = DriveModal(CaptionIs(kPathCaption),
                                 [&](HWND hDlg) {
                                     EXPECT_EQ("", ItemText(hDlg, IDC_PATH)) << "opens empty";
                                     // The box has to start unchecked, because a single click
                                     // below is what turns it on.
                                     EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(hDlg, IDC_EXPAND));
                                     TypeText(hDlg, IDC_PATH, path);
                                     if (bExpand)
                                         Click(hDlg, IDC_EXPAND);
                                     Click(hDlg, button);
                                 },
                                 [&] { m_app.Command(ID_TOOLS_SETSELECTEDPATH); });
        EXPECT_TRUE(opened);
    }

    // One file matches *.cpp and one matches *.txt, so a mask can separate them. Members are
    // destroyed in reverse order, so the application goes before the folder it displays.
    TempTree m_folder{{{L"A\\", 0}, {L"A\\inner\\", 0}, {L"B\\", 0}, {L"notes.txt", 0}, {L"main.cpp", 0}}};
    DemoApp m_app;
    CSylvanetDemoView* m_pView = nullptr;
};

} // namespace

TEST_F(DialogsTest, FilenameMaskEditsTheListInItsTextForm)
{
    // Files have to be listed first, since the steps tell the masks apart by which files appear.
    m_app.Command(ID_TOOLS_SHOWFILES);
    // The steps share one tree, so each shownBefore must equal the listAfter of the step before
    // it. For example "*.cpp ; *.h" is kept as "*.cpp,*.h", and the cancelled "*.txt" step both
    // finds and leaves that text. An empty list, or one of separators only such as ";,;", hides
    // the files while the folders stay.
    struct Step {
        std::string typed;
        int button;
        std::string shownBefore;
        std::string listAfter;
        std::vector<std::wstring> shown;
        std::vector<std::wstring> hidden;
    } steps[] = {
        {"*.*", IDOK, "*.*", "*.*", {L"A", L"notes.txt", L"main.cpp"}, {}},
        {"*.cpp ; *.h", IDOK, "*.*", "*.cpp,*.h", {L"A", L"B", L"main.cpp"}, {L"notes.txt"}},
        {"*.txt", IDCANCEL, "*.cpp,*.h", "*.cpp,*.h", {L"main.cpp"}, {L"notes.txt"}},
        {"", IDOK, "*.cpp,*.h", "", {L"A", L"B"}, {L"notes.txt", L"main.cpp"}},
        {";,;", IDOK, "", "", {L"A", L"B"}, {L"notes.txt", L"main.cpp"}},
        {"*.txt", IDOK, "", "*.txt", {L"A", L"notes.txt"}, {L"main.cpp"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("typed \"" + s.typed + "\"");
        EXPECT_EQ(s.shownBefore, EnterMask(s.typed, s.button));
        EXPECT_STREQ(s.listAfter.c_str(), Tree().GetFilenameMasks());
        // Read once the dialog has closed, so both loops below judge the same state of the tree.
        std::vector<std::wstring> names = Shown();
        for (const std::wstring& n : s.shown)
            EXPECT_TRUE(Contains(names, n)) << Narrow(n) << " should be shown";
        for (const std::wstring& n : s.hidden)
            EXPECT_FALSE(Contains(names, n)) << Narrow(n) << " should be hidden";
    }
}

TEST_F(DialogsTest, SetSelectedPathSelectsAndExpandsShownItems)
{
    const std::wstring a = m_folder.PathOf(L"A");
    const std::wstring b = m_folder.PathOf(L"B");
    // Order matters: the first step selects A, the second moves to B, and the last two must leave
    // B selected. The cancelled step types A, a valid path other than the current one, so a cancel
    // that was applied anyway would be noticed.
    struct Step {
        const char* what;
        std::wstring typed;
        bool bExpand;
        int button;
        std::wstring selectedAfter;
    } steps[] = {
        {"select and expand", a, true, IDOK, a},
        {"select only", b, false, IDOK, b},
        {"a path that does not exist", m_folder.PathOf(L"no such folder"), true, IDOK, b},
        {"cancel", a, true, IDCANCEL, b},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EnterPath(Narrow(s.typed), s.bExpand, s.button);
        EXPECT_EQ(Narrow(s.selectedAfter), Narrow(SelectedPath(Tree())));
    }
    // A keeps the expansion from the first step although the selection has since moved to B, which
    // was selected with the box unchecked.
    EXPECT_TRUE(IsExpanded(Tree(), ItemFromPath(a)));
    EXPECT_FALSE(IsExpanded(Tree(), ItemFromPath(b)));
}

TEST_F(DialogsTest, SetSelectedPathIgnoresTextTheCodePageCannotConvert)
{
    // Under a double-byte code page a lone lead byte is no character at all.
    LCID saved = GetThreadLocale();
    // CP_THREAD_ACP takes its code page from the thread's locale, so changing the locale changes
    // how the conversion reads the byte.
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT)));
    bool bThrows = false;
    try {
        CA2W probe("\x81", CP_THREAD_ACP);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and have to be released with Delete.
        e->Delete();
        bThrows = true;
    }
    EXPECT_TRUE(bThrows) << "the conversion this test relies on does not fail";
    const std::wstring b = m_folder.PathOf(L"B");
    // Starting from a known selection makes an unwanted change visible.
    ASSERT_EQ(S_OK, Tree().SelectItem(ItemFromPath(b), false));
    // All but the last character names a real folder, so only the failed conversion separates this
    // text from a usable path.
    EnterPath(Narrow(m_folder.Path()) + "\\\x81", true);
    // The locale belongs to the thread, and later tests on it would inherit the Japanese one.
    SetThreadLocale(saved);
    EXPECT_EQ(Narrow(b), Narrow(SelectedPath(Tree())));
}

TEST_F(DialogsTest, SetSelectedPathWithAnEmptyPathLeavesTheTreeAsItWas)
{
    const std::wstring b = m_folder.PathOf(L"B");
    ASSERT_EQ(S_OK, Tree().SelectItem(ItemFromPath(b), false));
    // The expand box is ticked as well, and still neither the selection nor the list of roots may
    // change.
    EnterPath("", true);
    EXPECT_EQ(Narrow(b), Narrow(SelectedPath(Tree())));
    EXPECT_EQ(std::vector<std::wstring>{m_folder.Path()}, RootPaths(Tree()));
}

TEST_F(DialogsTest, SetRootFolderMakesTheChosenFolderTheOnlyRoot)
{
    const std::wstring a = m_folder.PathOf(L"A");
    ASSERT_EQ(S_OK, Tree().SelectItem(ItemFromPath(m_folder.PathOf(L"B")), false));
    auto choose = [&](const std::wstring& path, int button) {
        return DriveModal(DialogOwnedBy(m_app.Frame()->GetSafeHwnd()),
                          [&](HWND hDlg) {
                              SendMessageW(hDlg, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
                              PumpMessages(200);
                              Click(hDlg, button);
                          },
                          [&] { m_app.Command(ID_TOOLS_SETROOTFOLDER); });
    };

    ASSERT_TRUE(choose(a, IDCANCEL));
    EXPECT_EQ(std::vector<std::wstring>{m_folder.Path()}, RootPaths(Tree())) << "cancel changes nothing";
    EXPECT_EQ(Narrow(m_folder.PathOf(L"B")), Narrow(SelectedPath(Tree())));

    ASSERT_TRUE(choose(a, IDOK));
    ASSERT_EQ(1u, RootPaths(Tree()).size());
    EXPECT_EQ(Narrow(a), Narrow(RootPaths(Tree())[0]));
    EXPECT_TRUE(IsExpanded(Tree(), FirstRoot(Tree())));
    EXPECT_TRUE(Contains(Shown(), L"inner"));
    EXPECT_NE(Narrow(m_folder.PathOf(L"B")), Narrow(SelectedPath(Tree()))) << "no old selection carried over";

    m_app.Command(ID_VIEW_REFRESH);
    ASSERT_EQ(1u, RootPaths(Tree()).size());
    EXPECT_EQ(Narrow(a), Narrow(RootPaths(Tree())[0])) << "the chosen root stays after Refresh";

    // A selection inside the chosen folder is not carried over either.
    const std::wstring inner = m_folder.PathOf(L"A\\inner");
    ASSERT_EQ(S_OK, Tree().SelectItem(ItemFromPath(inner), false));
    ASSERT_EQ(Narrow(inner), Narrow(SelectedPath(Tree())));
    ASSERT_TRUE(choose(a, IDOK));
    EXPECT_NE(Narrow(inner), Narrow(SelectedPath(Tree())));
    EXPECT_EQ(std::vector<std::wstring>{a}, RootPaths(Tree()));
}
