// The view's toggles (31 styles, "Show Files", 25 hide rules), "Up One Level" and their
// menu states, through the menus a user opens; on the recording fake and on real folders.
#include "FakeWindowTest.h"
#include <shlobj.h>

namespace {

// The severity bit is set, so FAILED() holds for it wherever the fake hands it back.
const HRESULT kFail = static_cast<HRESULT>(0x80041234);
// The shared check box switch 0x00800000 together with the three kinds 0x01000000, 0x02000000 and
// 0x04000000. Partial, exclusion and dimmed boxes are alternatives, so they are always cleared as
// one group.
const NSTCSTYLE kAllCheckboxes = 0x07800000;

// Decides both which menu holds the item and which setting it changes. Checkbox also lives in the
// style word, but stands apart from Style because choosing one kind must drop the others.
enum class Kind { Style, Style2, Checkbox, ShowFiles, FileMask, DriveMask, FolderMask };

struct Toggle {
    UINT id;
    Kind kind;
    // The bit within the setting that the kind selects. It is 0 for ShowFiles, whose setting is a
    // bool, and neither Toggled nor IsOn reads it there.
    DWORD bit;
};

// Menu captions from the menu bar inwards, with the ampersands of the accelerators. A caption that
// changes in the resources has to change here too.
const std::vector<std::string> kStyleMenu = {"&Tools", "Style"};
const std::vector<std::string> kToolsMenu = {"&Tools"};
const std::vector<std::string> kFilesMenu = {"&Tools", "Hide Files"};
const std::vector<std::string> kDrivesMenu = {"&Tools", "Hide Drives"};
const std::vector<std::string> kFoldersMenu = {"&Tools", "Hide Folders"};

// One row per command. The file and folder masks are FILE_ATTRIBUTE_ values, but the drive masks
// are not DRIVE_ constants: DRIVE_FIXED is 3, while its bit here is 0x02. The switch 0x00800000
// has no row because it only goes on and off together with a check box kind.
const Toggle kToggles[] = {
    {ID_STYLE_HASEXPANDOS, Kind::Style, 0x00000001},
    {ID_STYLE_HASLINES, Kind::Style, 0x00000002},
    {ID_STYLE_SINGLECLICKEXPAND, Kind::Style, 0x00000004},
    {ID_STYLE_FULLROWSELECT, Kind::Style, 0x00000008},
    {ID_STYLE_SPRINGEXPAND, Kind::Style, 0x00000010},
    {ID_STYLE_HORIZONTALSCROLL, Kind::Style, 0x00000020},
    {ID_STYLE_ROOTHASEXPANDO, Kind::Style, 0x00000040},
    {ID_STYLE_SHOWSELECTIONALWAYS, Kind::Style, 0x00000080},
    {ID_STYLE_NOINFOTIP, Kind::Style, 0x00000200},
    {ID_STYLE_EVENHEIGHT, Kind::Style, 0x00000400},
    {ID_STYLE_NOREPLACEOPEN, Kind::Style, 0x00000800},
    {ID_STYLE_RICHTOOLTIP, Kind::Style, 0x00004000},
    {ID_STYLE_BORDER, Kind::Style, 0x00008000},
    {ID_STYLE_FAVORITESMODE, Kind::Style, 0x00080000},
    {ID_STYLE_AUTOHSCROLL, Kind::Style, 0x00100000},
    {ID_STYLE_FADEINOUTEXPANDOS, Kind::Style, 0x00200000},
    {ID_STYLE_EMPTYTEXT, Kind::Style, 0x00400000},
    {ID_STYLE_PARTIALCHECKBOXES, Kind::Checkbox, 0x01000000},
    {ID_STYLE_EXCLUSIONCHECKBOXES, Kind::Checkbox, 0x02000000},
    {ID_STYLE_DIMMEDCHECKBOXES, Kind::Checkbox, 0x04000000},
    {ID_STYLE_NOINDENTCHECKS, Kind::Style, 0x08000000},
    {ID_STYLE_ALLOWJUNCTIONS, Kind::Style, 0x10000000},
    {ID_STYLE_SHOWTABSBUTTON, Kind::Style, 0x20000000},
    {ID_STYLE_SHOWDELETEBUTTON, Kind::Style, 0x40000000},
    {ID_STYLE_SHOWREFRESHBUTTON, Kind::Style, 0x80000000},
    {ID_STYLE2_INTERRUPTNOTIFICATIONS, Kind::Style2, 0x01},
    {ID_STYLE2_SHOWNULLSPACEMENU, Kind::Style2, 0x02},
    {ID_STYLE2_DISPLAYPADDING, Kind::Style2, 0x04},
    {ID_STYLE2_DISPLAYPINNEDONLY, Kind::Style2, 0x08},
    {ID_STYLE2_NOSINGLETONAUTOEXPAND, Kind::Style2, 0x10},
    {ID_STYLE2_NEVERINSERTNONENUMERATED, Kind::Style2, 0x20},
    {ID_TOOLS_SHOWFILES, Kind::ShowFiles, 0},
    {ID_HIDEFILES_ARCHIVED, Kind::FileMask, 0x0020},
    {ID_HIDEFILES_COMPRESSED, Kind::FileMask, 0x0800},
    {ID_HIDEFILES_HIDDEN, Kind::FileMask, 0x0002},
    {ID_HIDEFILES_SYSTEM, Kind::FileMask, 0x0004},
    {ID_HIDEFILES_TEMPORARY, Kind::FileMask, 0x0100},
    {ID_HIDEFILES_ENCRYPTED, Kind::FileMask, 0x4000},
    {ID_HIDEFILES_OFFLINE, Kind::FileMask, 0x1000},
    {ID_HIDEFILES_READONLY, Kind::FileMask, 0x0001},
    {ID_HIDEFILES_REPARSEPOINT, Kind::FileMask, 0x0400},
    {ID_HIDEFILES_SPARSE, Kind::FileMask, 0x0200},
    {ID_HIDEDRIVES_REMOVABLE, Kind::DriveMask, 0x01},
    {ID_HIDEDRIVES_FIXED, Kind::DriveMask, 0x02},
    {ID_HIDEDRIVES_REMOTE, Kind::DriveMask, 0x04},
    {ID_HIDEDRIVES_CDROM, Kind::DriveMask, 0x10},
    {ID_HIDEDRIVES_RAMDISK, Kind::DriveMask, 0x20},
    {ID_HIDEFOLDERS_ARCHIVED, Kind::FolderMask, 0x0020},
    {ID_HIDEFOLDERS_COMPRESSED, Kind::FolderMask, 0x0800},
    {ID_HIDEFOLDERS_HIDDEN, Kind::FolderMask, 0x0002},
    {ID_HIDEFOLDERS_SYSTEM, Kind::FolderMask, 0x0004},
    {ID_HIDEFOLDERS_TEMPORARY, Kind::FolderMask, 0x0100},
    {ID_HIDEFOLDERS_ENCRYPTED, Kind::FolderMask, 0x4000},
    {ID_HIDEFOLDERS_OFFLINE, Kind::FolderMask, 0x1000},
    {ID_HIDEFOLDERS_READONLY, Kind::FolderMask, 0x0001},
    {ID_HIDEFOLDERS_REPARSEPOINT, Kind::FolderMask, 0x0400},
    {ID_HIDEFOLDERS_SPARSE, Kind::FolderMask, 0x0200},
};

// The reference stays valid after the call, since the lists live at namespace scope.
const std::vector<std::string>& MenuOf(Kind kind)
{
    switch (kind) {
    case Kind::ShowFiles: return kToolsMenu;
    case Kind::FileMask: return kFilesMenu;
    case Kind::DriveMask: return kDrivesMenu;
    case Kind::FolderMask: return kFoldersMenu;
    // Style, Style2 and Checkbox items share the one Style submenu.
    default: return kStyleMenu;
    }
}

// Every setting a toggle may touch, read back from the control and the shell control.
struct Settings {
    // Read and the tests fill this struct by position, so the order of the members must not change
    // without changing those braces as well.
    NSTCSTYLE style;
    DWORD style2;
    bool bShowFiles;
    DWORD files, drives, folders;

    // Compares every member, so a toggle that also disturbs a neighbouring setting fails the test,
    // not just one that misses its own.
    bool operator==(const Settings& o) const
    {
        return style == o.style && style2 == o.style2 && bShowFiles == o.bShowFiles && files == o.files &&
               drives == o.drives && folders == o.folders;
    }
};

// googletest finds this by argument-dependent lookup and prints both sides of a failed comparison
// with it; it therefore has to stay in the namespace of Settings.
std::ostream& operator<<(std::ostream& os, const Settings& s)
{
    // Five values of at most eight hex digits and one digit for the bool make about 112
    // characters, so the text fits. A longer format would be cut off by snprintf, not overrun the
    // buffer.
    char sz[160];
    snprintf(sz, sizeof sz, "{style 0x%lX, style2 0x%lX, files shown %d, hide files 0x%lX drives 0x%lX folders 0x%lX}",
             static_cast<unsigned long>(s.style), static_cast<unsigned long>(s.style2), s.bShowFiles ? 1 : 0,
             static_cast<unsigned long>(s.files), static_cast<unsigned long>(s.drives),
             static_cast<unsigned long>(s.folders));
    return os << sz;
}

// What one choice of the toggle makes of the settings.
Settings Toggled(Settings s, const Toggle& t)
{
    // The settings came in by value, so the caller's copy keeps the state before the toggle.
    switch (t.kind) {
    case Kind::Style: s.style ^= t.bit; break;
    case Kind::Style2: s.style2 ^= t.bit; break;
    case Kind::Checkbox:
        // Clears the whole group, then sets the switch and the chosen kind unless that kind was
        // already on. With dimmed on (0x04800000), choosing partial (0x01000000) gives 0x01800000;
        // choosing partial again gives 0. Bits outside the group are kept.
        s.style = (s.style & ~kAllCheckboxes) | ((s.style & t.bit) ? 0 : (NSTCS_CHECKBOXES | t.bit));
        break;
    case Kind::ShowFiles: s.bShowFiles = !s.bShowFiles; break;
    case Kind::FileMask: s.files ^= t.bit; break;
    case Kind::DriveMask: s.drives ^= t.bit; break;
    case Kind::FolderMask: s.folders ^= t.bit; break;
    }
    return s;
}

// The expected check mark for given settings, worked out without looking at the menu.
bool IsOn(const Settings& s, const Toggle& t)
{
    switch (t.kind) {
    case Kind::Style:
    // A check box kind is judged by its own bit. The shared switch would not do, because it is set
    // for all three kinds.
    case Kind::Checkbox: return (s.style & t.bit) != 0;
    case Kind::Style2: return (s.style2 & t.bit) != 0;
    case Kind::ShowFiles: return s.bShowFiles;
    case Kind::FileMask: return (s.files & t.bit) != 0;
    case Kind::DriveMask: return (s.drives & t.bit) != 0;
    case Kind::FolderMask: return (s.folders & t.bit) != 0;
    }
    // No enumerator gets here; the return gives the function a value on every path.
    return false;
}

} // namespace

class CommandsFakeTest : public FakeWindowTest {
protected:
    // Takes the two style words from the fake and the filters from the view's tree object, so a
    // style counts as changed only when it has reached the shell control.
    Settings Read()
    {
        return {State().style, static_cast<DWORD>(State().style2), Tree().m_bShowFiles, Tree().GetFileAttributesToHide(),
                Tree().GetDriveTypesToHide(), Tree().GetFolderAttributesToHide()};
    }
    // Opens the menu anew on each call, so the mark reflects the current settings. A state of -1
    // would have the MF_CHECKED bit set too, which is why the toggle test first asserts that the
    // item exists.
    bool Checked(const Toggle& t) { return (OpenedMenuState(m_app.Frame(), MenuOf(t.kind), t.id) & MF_CHECKED) != 0; }
};

TEST_F(CommandsFakeTest, EveryToggleFlipsExactlyItsSettingAndRebuildsKeepingTheSelection)
{
    // The selected item is also expanded, so that each rebuild has both a selection and an
    // expansion to put back.
    State().selection = {MakeFakeFileItem(L"Z:\\sel")};
    State().itemStates["Z:\\sel"] = NSTCIS_EXPANDED;
    const Settings initial = Read();
    EXPECT_EQ(0x10001289u, initial.style);
    // 0x1106 is offline 0x1000, temporary 0x0100, system 0x0004 and hidden 0x0002: those four
    // rules start ticked for files and folders, while no drive type is hidden.
    EXPECT_EQ((Settings{0x10001289u, 0, false, 0x1106, 0, 0x1106}), initial);

    for (const Toggle& t : kToggles) {
        SCOPED_TRACE("command " + std::to_string(t.id));
        ASSERT_GE(OpenedMenuState(m_app.Frame(), MenuOf(t.kind), t.id), 0) << "no menu item";
        const Settings before = Read();
        EXPECT_EQ(IsOn(before, t), Checked(t)) << "check mark before";
        // The first round flips the setting and the second flips it back, so the next row of the
        // table starts from the initial settings again.
        for (int round = 0; round < 2; ++round) {
            // Worked out before the command from what is set now; the second round therefore
            // builds on the real result of the first.
            const Settings expected = Toggled(Read(), t);
            // Without this, the rebuild calls of the previous round would satisfy the checks
            // below.
            State().ClearCalls();
            m_app.Command(t.id);
            EXPECT_EQ(expected, Read()) << "round " << round;
            EXPECT_TRUE(Called("RemoveAllRoots()")) << JoinLines(Calls());
            EXPECT_TRUE(CalledPrefix("AppendRoot(")) << JoinLines(Calls());
            // The arguments after the item are mask and state: 0x1 is NSTCIS_SELECTED and 0x2 is
            // NSTCIS_EXPANDED.
            EXPECT_TRUE(Called("SetItemState(Z:\\sel, 0x1, 0x1)")) << "reselected";
            EXPECT_TRUE(Called("SetItemState(Z:\\sel, 0x2, 0x2)")) << "re-expanded";
            if (t.kind == Kind::Style || t.kind == Kind::Checkbox) {
                // This prefix needs no parenthesis, since no other recorded name has to be kept
                // out.
                EXPECT_FALSE(CalledPrefix("GetControlStyle2") || CalledPrefix("SetControlStyle2"));
            }
            if (t.kind == Kind::Style2) {
                // The opening parenthesis matters: without it the prefix would also match
                // GetControlStyle2 and SetControlStyle2, which this kind is expected to call.
                EXPECT_FALSE(CalledPrefix("GetControlStyle(") || CalledPrefix("SetControlStyle("));
            }
            EXPECT_EQ(IsOn(expected, t), Checked(t)) << "check mark after round " << round;
        }
        // This holds for the check box kinds as well only because none of them is on at the start;
        // with another kind on, two choices would end with no check boxes.
        EXPECT_EQ(before, Read()) << "choosing it twice restores the settings";
    }
}

TEST_F(CommandsFakeTest, CheckboxKindsExcludeOneAnother)
{
    m_app.Command(ID_STYLE_DIMMEDCHECKBOXES);
    // Dimmed 0x04000000 plus the shared switch 0x00800000, which the command has to turn on along
    // with the kind.
    EXPECT_EQ(0x04800000u, State().style & kAllCheckboxes);
    State().ClearCalls();
    m_app.Command(ID_STYLE_PARTIALCHECKBOXES);
    // One call with the whole group as its mask removes dimmed and sets partial, so there is no
    // moment with both kinds or with neither.
    EXPECT_TRUE(Called("SetControlStyle(0x7800000, 0x1800000)")) << JoinLines(Calls());
    EXPECT_EQ(0x01800000u, State().style & kAllCheckboxes);
    const UINT ids[] = {ID_STYLE_PARTIALCHECKBOXES, ID_STYLE_EXCLUSIONCHECKBOXES, ID_STYLE_DIMMEDCHECKBOXES};
    // All three marks are read, because the item that lost its kind must lose its mark as well.
    for (UINT id : ids)
        EXPECT_EQ(id == ID_STYLE_PARTIALCHECKBOXES, (OpenedMenuState(m_app.Frame(), kStyleMenu, id) & MF_CHECKED) != 0)
            << "item " << id;
    m_app.Command(ID_STYLE_PARTIALCHECKBOXES);
    EXPECT_EQ(0u, State().style & kAllCheckboxes) << "all check boxes off, the switch included";
}

TEST_F(CommandsFakeTest, StyleFailuresFollowWhatTheShellControlReports)
{
    struct Case {
        const char* what;
        UINT id;
        // The name of the shell control method that fails, as a key of the fake's failure table.
        // The plain and the extended style calls are separate keys.
        const char* failing;
        // A refused set still goes on to rebuild the tree, whereas a failed read stops the command
        // before it writes or rebuilds anything.
        bool rebuilt;
        bool checkedAfter;   // Has Lines starts off, Has Expandos and Allow Junctions on
    } cases[] = {
        {"refused set: the mark stays as reported", ID_STYLE_HASLINES, "SetControlStyle", true, false},
        {"refused set of an extended style", ID_STYLE2_DISPLAYPADDING, "SetControlStyle2", true, false},
        {"failed read: nothing happens", ID_STYLE_HASEXPANDOS, "GetControlStyle", false, true},
        {"failed read of an extended style", ID_STYLE2_DISPLAYPADDING, "GetControlStyle2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case and compared after the command: neither kind of failure may
        // change a style.
        const NSTCSTYLE style = State().style;
        const NSTCSTYLE2 style2 = State().style2;
        State().failures = {{c.failing, kFail}};
        State().ClearCalls();
        m_app.Command(c.id);
        EXPECT_EQ(style, State().style);
        EXPECT_EQ(style2, State().style2);
        EXPECT_EQ(c.rebuilt, Called("RemoveAllRoots()")) << JoinLines(Calls());
        if (!c.rebuilt) {
            // The prefix covers SetControlStyle2 too, so one check serves both failed reads.
            EXPECT_FALSE(CalledPrefix("SetControlStyle"));
        }
        // A failed read leaves the mark as it was: prepare it once without the failure first.
        if (!c.rebuilt) {
            // With the read working, opening the menu sets the mark from the real style. The
            // failure then comes back, and the next opening has to leave that mark alone.
            State().failures.clear();
            OpenedMenuState(m_app.Frame(), kStyleMenu, c.id);
            State().failures = {{c.failing, kFail}};
        }
        // The failure is still in force here. After a refused set the style can be read and shows
        // the unchanged value; after a failed read only the earlier mark remains.
        EXPECT_EQ(c.checkedAfter, (OpenedMenuState(m_app.Frame(), kStyleMenu, c.id) & MF_CHECKED) != 0);
        State().failures.clear();
    }
}

TEST_F(CommandsFakeTest, UpOneLevelIsEnabledExactlyWhenTheSelectionHasAParent)
{
    auto item = MakeFakeFileItem(L"Z:\\dir\\item");
    auto parent = MakeFakeFileItem(L"Z:\\dir");
    struct Case {
        const char* what;
        bool selected;
        bool hasParent;
        // Null when nothing fails in this case.
        const char* failing;
        bool enabled;
    } cases[] = {
        {"nothing selected", false, true, nullptr, false},
        {"reading the selection fails", true, true, "GetSelectedItems", false},
        {"a parent", true, true, nullptr, true},
        {"no parent", true, false, nullptr, false},
        {"asking for the parent fails", true, true, "GetNextItem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fake, so selection, parents and failures are all reset before each
        // of them.
        State().selection.clear();
        if (c.selected)
            State().selection = {item};
        State().parents.clear();
        if (c.hasParent)
            State().parents["Z:\\dir\\item"] = parent;
        State().failures.clear();
        if (c.failing)
            State().failures[c.failing] = kFail;
        int state = OpenedMenuState(m_app.Frame(), {"&Go"}, ID_GO_UPONELEVEL);
        // A state of -1 would have the MF_GRAYED bit set and pass for a disabled item, so a
        // missing item has to stop the test here.
        ASSERT_GE(state, 0);
        EXPECT_EQ(c.enabled, (state & MF_GRAYED) == 0);
    }

    // The last case left GetNextItem failing, and the command needs it to find the parent.
    State().failures.clear();
    State().selection = {item};
    State().parents["Z:\\dir\\item"] = parent;
    State().ClearCalls();
    m_app.Command(ID_GO_UPONELEVEL);
    EXPECT_TRUE(Called("SetItemState(Z:\\dir, 0x1, 0x1)")) << JoinLines(Calls());
    EXPECT_FALSE(Called("SetItemState(Z:\\dir, 0x2, 0x2)")) << "the parent is never expanded";
    EXPECT_FALSE(Called("RemoveAllRoots()")) << "no rebuild";
}

TEST(CommandsRealTree, FiltersShowAndHideRealFilesAndFolders)
{
    TempTree folder({{L"Shown\\", 0},
                     {L"Secret\\", FILE_ATTRIBUTE_HIDDEN},
                     {L"plain.txt", 0},
                     {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN}});
    // If the hidden attribute had not taken effect, the steps below would say nothing about the
    // filters.
    ASSERT_TRUE(GetFileAttributesW(folder.PathOf(L"hidden.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    ShowRoot(*pView, folder.Path());

    // The steps build on one another, each command flipping a setting the earlier ones left. In
    // the fifth step Show Files goes off, so both files vanish although the rule for hidden files
    // was lifted in the fourth.
    struct Step {
        UINT command;   // 0: as started
        std::vector<std::wstring> shown;
        std::vector<std::wstring> hidden;
    } steps[] = {
        {0, {L"Shown"}, {L"Secret", L"plain.txt", L"hidden.txt"}},
        {ID_TOOLS_SHOWFILES, {L"Shown", L"plain.txt"}, {L"Secret", L"hidden.txt"}},
        {ID_HIDEFOLDERS_HIDDEN, {L"Shown", L"Secret", L"plain.txt"}, {L"hidden.txt"}},
        {ID_HIDEFILES_HIDDEN, {L"Shown", L"Secret", L"plain.txt", L"hidden.txt"}, {}},
        {ID_TOOLS_SHOWFILES, {L"Shown", L"Secret"}, {L"plain.txt", L"hidden.txt"}},
        {ID_HIDEFOLDERS_HIDDEN, {L"Shown"}, {L"Secret", L"plain.txt", L"hidden.txt"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("after command " + std::to_string(s.command));
        if (s.command)
            app.Command(s.command);
        // The root is asked for again at each step, since a command rebuilds the tree.
        std::vector<std::wstring> names = ChildNames(pView->m_ctrlTree, FirstRoot(pView->m_ctrlTree));
        for (const std::wstring& n : s.shown)
            EXPECT_TRUE(Contains(names, n)) << Narrow(n) << " should be shown";
        for (const std::wstring& n : s.hidden)
            EXPECT_FALSE(Contains(names, n)) << Narrow(n) << " should be hidden";
    }
}

TEST(CommandsRealTree, HideFixedDrivesRemovesTheFixedDriveRoots)
{
    std::vector<std::wstring> fixed;
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
        // Bit 0 stands for A, so i = 2 tests 0x4 and asks about C:\. The type is only asked for
        // letters in use, and GetDriveTypeW wants the trailing backslash.
        if ((drives & (1u << i)) && GetDriveTypeW(root.c_str()) == DRIVE_FIXED)
            fixed.push_back(root);
    }
    // With no fixed drive the check for an empty list would pass without testing anything.
    ASSERT_FALSE(fixed.empty());
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    // The class ID of the shell's This PC folder, whose children include the drives.
    ShowRoot(*pView, L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    // Keeps only names found in the list of fixed drives, so other children of the folder do not
    // count. Each call reads the tree afresh, because every toggle rebuilds it.
    auto shownDrives = [&] {
        std::vector<std::wstring> shown;
        for (const std::wstring& name : ChildNames(pView->m_ctrlTree, FirstRoot(pView->m_ctrlTree)))
            if (Contains(fixed, name))
                shown.push_back(name);
        return shown;
    };
    EXPECT_EQ(fixed.size(), shownDrives().size());
    app.Command(ID_HIDEDRIVES_FIXED);
    EXPECT_TRUE(shownDrives().empty());
    app.Command(ID_HIDEDRIVES_FIXED);
    EXPECT_EQ(fixed.size(), shownDrives().size());
}

TEST(CommandsRealTree, UpOneLevelSelectsTheParentWithoutExpandingIt)
{
    TempTree folder({{L"A\\", 0}, {L"A\\inner\\", 0}});
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    ShowRoot(*pView, folder.Path());
    CComPtr<IShellItem> root = FirstRoot(tree);
    // Opens the Go menu each time, so that the item's state is worked out for the selection of
    // that moment.
    auto enabled = [&] { return (OpenedMenuState(app.Frame(), {"&Go"}, ID_GO_UPONELEVEL) & MF_GRAYED) == 0; };

    // The second argument says whether to expand the item as well; false leaves its expansion
    // alone.
    ASSERT_EQ(S_OK, tree.SelectItem(root, false));
    EXPECT_FALSE(enabled()) << "the root has no parent";
    CComPtr<IShellItem> a = ItemFromPath(folder.PathOf(L"A"));
    ASSERT_EQ(S_OK, tree.SelectItem(a, false));
    EXPECT_TRUE(enabled());
    app.Command(ID_GO_UPONELEVEL);
    EXPECT_EQ(Narrow(folder.Path()), Narrow(SelectedPath(tree)));
    // The root was already expanded by showing A beneath it; going up must neither collapse it nor
    // replace it.
    EXPECT_TRUE(IsExpanded(tree, root)) << "expanded as before";
    EXPECT_EQ(1u, RootPaths(tree).size()) << "no rebuild";
}
