// Our namespace tree control on real temporary folders and real windows: roots, lazy
// expansion, the filter, navigation, styles, custom draw, keyboard input and lifetime.
#include "ShellTreeFixtures.h"
#include "FailAlloc.h"
#include "ShellTree.h"
#include "com/Control.h"
#include "view/IconThread.h"
#include "base/ComObject.h"
#include "DebuggerOutput.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <tlhelp32.h>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Takes its list by value, so a caller's list such as filter.offered keeps the order of arrival
// while the comparison ignores it.
std::vector<std::wstring> sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ShellTreeControl, RootsAreEnumeratedLazilyAndOfferedToTheFilterOnce)
{
    files.add(L"beta\\");
    files.add(L"alpha\\inner");
    files.add(L"aaa-file");
    files.add(L"zeta");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_VISIBLE, &filter));
    EXPECT_EQ(std::vector<std::wstring>{rootText()}, treeTexts(tree, TVI_ROOT));
    EXPECT_TRUE(filter.offered.empty()) << "nothing is enumerated before the root is expanded";

    ASSERT_EQ(S_OK, control->SetItemState(root().get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    const std::vector<std::wstring> children = {L"aaa-file", L"alpha", L"beta", L"zeta"};
    EXPECT_EQ(children, sorted(filter.offered));
    HTREEITEM top = TreeView_GetRoot(tree);
    EXPECT_EQ((std::vector<std::wstring>{L"alpha", L"beta", L"aaa-file", L"zeta"}), treeTexts(tree, top))
        << "folders first, then files, each by name";
    NSTCITEMSTATE state = 0;
    EXPECT_EQ(S_OK, control->GetItemState(root().get(), NSTCIS_EXPANDED, &state));
    EXPECT_EQ(NSTCIS_EXPANDED, state);

    ASSERT_EQ(S_OK, control->SetItemState(root().get(), NSTCIS_EXPANDED, 0));
    EXPECT_EQ(S_OK, control->GetItemState(root().get(), NSTCIS_EXPANDED | NSTCIS_SELECTED, &state));
    EXPECT_EQ(NSTCIS_SELECTED, state) << "collapsed; selected by its first expansion, with nothing selected then";
    ASSERT_EQ(S_OK, control->SetItemState(root().get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    EXPECT_EQ(children, sorted(filter.offered)) << "a second expansion enumerates nothing again";
    top = TreeView_GetRoot(tree);

    // The user opens "alpha" from the keyboard: the tree view itself asks for its children.
    HTREEITEM alphaItem = findTreeItem(tree, top, L"alpha");
    ASSERT_NE(nullptr, alphaItem);
    TreeView_SelectItem(tree, alphaItem);
    SendMessageW(tree, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(std::vector<std::wstring>{L"inner"}, treeTexts(tree, alphaItem));
    EXPECT_EQ(L"inner", filter.offered.back());

    ComRef<IShellItem> alpha = files.item(L"alpha");
    ASSERT_EQ(S_OK, control->InsertRoot(0, alpha.get(), allItems, NSTCRS_VISIBLE, nullptr));
    EXPECT_EQ((std::vector<std::wstring>{L"alpha", rootText()}), treeTexts(tree, TVI_ROOT));
    ASSERT_EQ(S_OK, control->RemoveRoot(alpha.get()));
    EXPECT_EQ(std::vector<std::wstring>{rootText()}, treeTexts(tree, TVI_ROOT));
    EXPECT_EQ(E_FAIL, control->RemoveRoot(alpha.get()));
}

TEST_F(ShellTreeControl, TheFilterDecidesEveryItemAndRemovingAllRootsReleasesIt)
{
    files.add(L"shown");
    files.add(L"refused");
    files.add(L"failing");
    files.add(L"secret", FILE_ATTRIBUTE_HIDDEN);
    files.add(L"system\\", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Names not listed here are accepted. The two listed answers part below: S_FALSE keeps
    // "refused" out, while the error for "failing" keeps it out of the tree as well, though both
    // were offered.
    filter.answers = {{L"refused", S_FALSE}, {L"failing", E_FAIL}};
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, &filter));
    EXPECT_EQ((std::vector<std::wstring>{L"failing", L"refused", L"secret", L"shown", L"system"}),
              sorted(filter.offered)) << "hidden items are the filter's to decide";
    EXPECT_EQ((std::vector<std::wstring>{L"system", L"secret", L"shown"}), treeTexts(tree, TreeView_GetRoot(tree)));
    EXPECT_GT(filter.refs, 1) << "the root keeps its filter";

    ASSERT_EQ(S_OK, control->RemoveAllRoots());
    EXPECT_EQ(0u, TreeView_GetCount(tree));
    // One reference is the test's own, so this count proves that the root and all its child items
    // gave theirs back. A leaked item would also show in the live object count below.
    EXPECT_EQ(1, filter.refs);
    ComRef<IShellItemArray> roots;
    EXPECT_EQ(E_INVALIDARG, control->GetRootItems(roots.put())) << "Windows' answer for no roots";
    EXPECT_EQ(nullptr, roots.get());
    EXPECT_EQ(2, ShellTreeLiveObjects()) << "only the control and its tree view's drop target remain";
}

// The root's flags are the default. A filter that answers S_OK replaces them altogether, and one
// that answers E_NOTIMPL leaves them in force.
TEST_F(ShellTreeControl, EnumerationFlagsComeFromTheRootOrTheFilter)
{
    files.add(L"folder\\");
    files.add(L"file");
    struct Case {
        SHCONTF rootFlags;
        HRESULT filterAnswer;
        SHCONTF filterFlags;
        std::vector<std::wstring> shown;
    };
    // The last two rows show replacement rather than combination. A filter can narrow folders and
    // files to folders, and it can also widen folders to folders and files, which an intersection
    // of both flag sets would not allow.
    const Case cases[] = {
        {SHCONTF_FOLDERS, E_NOTIMPL, 0, {L"folder"}},
        {allItems, E_NOTIMPL, 0, {L"folder", L"file"}},
        {allItems, S_OK, SHCONTF_FOLDERS, {L"folder"}},
        {SHCONTF_FOLDERS, S_OK, allItems, {L"folder", L"file"}},
    };
    for (const Case& c : cases) {
        // A fresh filter for each case hides the fixture's one of the same name. It lives on the
        // stack and the root holds a reference to it, so the roots must be removed before the loop
        // body ends.
        RecordingFilter filter;
        filter.enumResult = c.filterAnswer;
        filter.enumFlags = c.filterFlags;
        ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), c.rootFlags, NSTCRS_EXPANDED, &filter));
        EXPECT_EQ(c.shown, treeTexts(tree, TreeView_GetRoot(tree)))
            << "root flags " << c.rootFlags << ", filter answer " << std::hex << c.filterAnswer;
        ASSERT_EQ(S_OK, control->RemoveAllRoots());
    }
}

// A hidden root has no row of its own, so its children hang directly from TVI_ROOT. They are there
// without NSTCRS_EXPANDED, since the user would have nothing to expand.
TEST_F(ShellTreeControl, HiddenRootShowsItsChildrenAtTheTop)
{
    files.add(L"one\\");
    files.add(L"two");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_HIDDEN, nullptr));
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), treeTexts(tree, TVI_ROOT));
    // The root is found by its item although no row stands for it, and removing it must take its
    // children's rows along.
    ASSERT_EQ(S_OK, control->RemoveRoot(files.item().get()));
    EXPECT_EQ(0u, TreeView_GetCount(tree));
}

TEST_F(ShellTreeControl, NextItemsFollowTheTree)
{
    files.add(L"dir1\\");
    files.add(L"dir2\\");
    files.add(L"file1");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    struct Case {
        const wchar_t* from;  // null: no item; empty: the root
        NSTCGNI how;
        const wchar_t* expected;  // null: none; empty: the root
    };
    const Case cases[] = {
        {L"dir1", NSTCGNI_NEXT, L"dir2"},        {L"dir2", NSTCGNI_PREV, L"dir1"},
        {L"dir1", NSTCGNI_PARENT, L""},          {L"", NSTCGNI_CHILD, L"dir1"},
        {L"dir2", NSTCGNI_NEXTVISIBLE, L"file1"}, {L"file1", NSTCGNI_PREVVISIBLE, L"dir2"},
        {L"file1", NSTCGNI_NEXT, nullptr},       {L"", NSTCGNI_PARENT, nullptr},
        {nullptr, NSTCGNI_FIRSTVISIBLE, L""},    {nullptr, NSTCGNI_LASTVISIBLE, L"file1"},
    };
    for (const Case& c : cases) {
        ComRef<IShellItem> from = c.from ? files.item(c.from) : ComRef<IShellItem>();
        ComRef<IShellItem> found;
        const HRESULT hr = control->GetNextItem(from.get(), c.how, found.put());
        const std::string label = Narrow(c.from ? c.from : L"(none)") + " how " + std::to_string(c.how);
        if (!c.expected) {
            EXPECT_TRUE(FAILED(hr) && !found) << label;
            continue;
        }
        ASSERT_EQ(S_OK, hr) << label;
        EXPECT_EQ(files.path(c.expected), nameOf(found.get(), SIGDN_FILESYSPATH)) << label;
    }
}

TEST_F(ShellTreeControl, ItemsNotShownYetAreReachedThroughTheFoldersOnTheWay)
{
    files.add(L"outer\\middle\\leaf");
    files.add(L"outer\\other");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_VISIBLE, nullptr));
    ComRef<IShellItem> leaf = files.item(L"outer\\middle\\leaf");

    ComRef<IShellItem> parentItem = next(leaf.get(), NSTCGNI_PARENT);
    EXPECT_EQ(files.path(L"outer\\middle"), nameOf(parentItem.get(), SIGDN_FILESYSPATH));
    NSTCITEMSTATE state = 0;
    EXPECT_EQ(S_OK, control->GetItemState(files.item(L"outer").get(), NSTCIS_EXPANDED, &state));
    EXPECT_EQ(NSTCIS_EXPANDED, state) << "the folders on the way were expanded";

    ASSERT_EQ(S_OK, control->SetItemState(leaf.get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
    EXPECT_EQ(S_OK, control->EnsureItemVisible(leaf.get()));
    ASSERT_EQ(S_OK, control->SetItemState(leaf.get(), NSTCIS_BOLD | NSTCIS_DISABLED, NSTCIS_BOLD | NSTCIS_DISABLED));
    EXPECT_EQ(S_OK, control->GetItemState(leaf.get(), ~0u, &state));
    EXPECT_EQ(NSTCIS_SELECTED | NSTCIS_BOLD | NSTCIS_DISABLED, state);
    ASSERT_EQ(S_OK, control->SetItemState(leaf.get(), NSTCIS_BOLD, 0));
    EXPECT_EQ(S_OK, control->GetItemState(leaf.get(), NSTCIS_BOLD | NSTCIS_DISABLED, &state));
    EXPECT_EQ(NSTCIS_DISABLED, state) << "only the bits of the mask change";
    ComRef<IShellItemArray> selection;
    ComRef<IShellItem> selected;
    ASSERT_EQ(S_OK, control->GetSelectedItems(selection.put()));
    ASSERT_EQ(S_OK, selection->GetItemAt(0, selected.put()));
    int order = 1;
    EXPECT_EQ(S_OK, selected->Compare(leaf.get(), SICHINT_CANONICAL, &order));

    RECT rect = {};
    ASSERT_EQ(S_OK, control->GetItemRect(leaf.get(), &rect));
    MapWindowPoints(nullptr, GetParent(tree), reinterpret_cast<POINT*>(&rect), 2);
    POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ComRef<IShellItem> hit;
    ASSERT_EQ(S_OK, control->HitTest(&middle, hit.put()));
    EXPECT_EQ(L"leaf", nameOf(hit.get()));

    ComRef<IShellItem> elsewhere;
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(windows, nullptr, IID_PPV_ARGS(elsewhere.put())));
    EXPECT_TRUE(FAILED(control->SetItemState(elsewhere.get(), NSTCIS_SELECTED, NSTCIS_SELECTED)));
    files.add(L"outer\\late");
    EXPECT_TRUE(FAILED(control->GetItemState(files.item(L"outer\\late").get(), NSTCIS_EXPANDED, &state)))
        << "made after its folder was enumerated, so not in the tree";

    ASSERT_EQ(S_OK, control->CollapseAll());
    EXPECT_EQ(S_OK, control->GetItemState(files.item(L"outer").get(), NSTCIS_EXPANDED, &state));
    EXPECT_EQ(0u, state);
}

// The items given out are the control's own objects, so each IShellItem method is checked here
// against what the shell itself says about the same path.
TEST_F(ShellTreeControl, ItemsHandedOutBehaveAsShellItems)
{
    files.add(L"folder\\inside");
    files.add(L"plain");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    // Folders sort before files, so the root's first child is "folder" and the next sibling is
    // "plain".
    ComRef<IShellItem> folder = next(root().get(), NSTCGNI_CHILD);
    ComRef<IShellItem> plain = next(folder.get(), NSTCGNI_NEXT);
    ASSERT_TRUE(folder && plain);

    EXPECT_EQ(files.path(L"folder"), nameOf(folder.get(), SIGDN_FILESYSPATH));
    EXPECT_EQ(files.path(L"folder"), nameOf(folder.get(), SIGDN_DESKTOPABSOLUTEPARSING));
    EXPECT_EQ(L"folder", nameOf(folder.get(), SIGDN_NORMALDISPLAY));
    // Only the scheme is compared, because the rest of the URL holds the temporary path in escaped
    // form.
    EXPECT_EQ(L"file:", nameOf(folder.get(), SIGDN_URL).substr(0, 5));

    shelltree::IdList ours, theirs;
    // The list our item yields is compared with one that the shell parses from the path.
    // SHGetIDListFromObject works only on objects that offer one of a few known interfaces, so
    // this also shows that our item does.
    ASSERT_EQ(S_OK, SHGetIDListFromObject(folder.get(), ours.put()));
    ASSERT_EQ(S_OK, SHParseDisplayName(files.path(L"folder").c_str(), nullptr, theirs.put(), 0, nullptr));
    EXPECT_TRUE(ILIsEqual(ours.get(), theirs.get()));

    // Starts at 1 so that the zero below must have been written by Compare. The next call then has
    // to turn that zero into something else for a different item.
    int order = 1;
    EXPECT_EQ(S_OK, folder->Compare(files.item(L"folder").get(), SICHINT_DISPLAY, &order));
    EXPECT_EQ(0, order);
    EXPECT_EQ(S_FALSE, folder->Compare(plain.get(), SICHINT_DISPLAY, &order));
    EXPECT_NE(0, order);

    ComRef<IShellItem> up;
    ASSERT_EQ(S_OK, plain->GetParent(up.put()));
    EXPECT_EQ(files.path(), nameOf(up.get(), SIGDN_FILESYSPATH));

    SFGAOF attributes = 0;
    EXPECT_EQ(S_OK, folder->GetAttributes(SFGAO_FOLDER, &attributes));
    EXPECT_EQ(SFGAO_FOLDER, attributes);
    // S_FALSE says that the item lacks some of the attributes asked for. The variable still holds
    // SFGAO_FOLDER from the call before, so the zero shows that it was written anew.
    EXPECT_EQ(S_FALSE, plain->GetAttributes(SFGAO_FOLDER, &attributes));
    EXPECT_EQ(0u, attributes);

    ComRef<IShellFolder> bound;
    // Binding gives a real shell folder, and enumerating it proves that it is the right one, since
    // its first child is the file placed inside.
    ASSERT_EQ(S_OK, folder->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(bound.put())));
    ComRef<IEnumIDList> list;
    ASSERT_EQ(S_OK, bound->EnumObjects(nullptr, allItems, list.put()));
    PITEMID_CHILD child = nullptr;
    // The fetched count may be null because just one item is asked for. The child list that comes
    // back belongs to the caller and is freed with ILFree once its name has been read.
    ASSERT_EQ(S_OK, list->Next(1, &child, nullptr));
    STRRET name = {};
    wchar_t text[MAX_PATH] = L"";
    bound->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &name);
    // STRRET can hold its text in several forms, one of which is allocated memory. StrRetToBufW
    // handles each of them, copies the text to the buffer and frees what was allocated.
    StrRetToBufW(&name, child, text, MAX_PATH);
    ILFree(child);
    EXPECT_STREQ(L"inside", text);

    ComRef<IParentAndItem> parts;
    ASSERT_EQ(S_OK, plain->QueryInterface(IID_PPV_ARGS(parts.put())));
    ComRef<IShellFolder> parentFolder;
    PITEMID_CHILD last = nullptr;
    // Each of the three outputs is optional, and null skips it. The child list is the caller's to
    // free, as is the parent list that the call further down asks for on its own.
    ASSERT_EQ(S_OK, parts->GetParentAndItem(nullptr, parentFolder.put(), &last));
    EXPECT_TRUE(parentFolder && last);
    ILFree(last);

    // An item two folders below the root: its lists are made from its folders' shared parts.
    ASSERT_EQ(S_OK, control->SetItemState(folder.get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    // The folder had to be expanded first: only then does it have a child row to step to.
    ComRef<IShellItem> inside = next(folder.get(), NSTCGNI_CHILD);
    ASSERT_TRUE(inside);
    ours.reset();
    ASSERT_EQ(S_OK, SHGetIDListFromObject(inside.get(), ours.put()));
    ASSERT_EQ(S_OK, SHParseDisplayName(files.path(L"folder\\inside").c_str(), nullptr, theirs.put(), 0, nullptr));
    EXPECT_TRUE(ILIsEqual(ours.get(), theirs.get()));
    ComRef<IParentAndItem> insideParts;
    ASSERT_EQ(S_OK, inside->QueryInterface(IID_PPV_ARGS(insideParts.put())));
    shelltree::IdList parentList;
    // For "inside" the parent list must be the absolute list of "folder" and not a list relative
    // to the root, so it is compared with the one parsed from the full path.
    ASSERT_EQ(S_OK, insideParts->GetParentAndItem(parentList.put(), nullptr, nullptr));
    ASSERT_EQ(S_OK, SHParseDisplayName(files.path(L"folder").c_str(), nullptr, theirs.put(), 0, nullptr));
    EXPECT_TRUE(ILIsEqual(parentList.get(), theirs.get()));
    ComRef<IShellItem> insideUp;
    ASSERT_EQ(S_OK, inside->GetParent(insideUp.put()));
    EXPECT_EQ(files.path(L"folder"), nameOf(insideUp.get(), SIGDN_FILESYSPATH));
}

// My Computer is a virtual folder with a display name but no place on disk. Asking for its path
// must fail, while its normal name is still given.
TEST_F(ShellTreeControl, ItemsWithoutAFileSystemPathRefuseOne)
{
    ComRef<IShellItem> computer;
    ASSERT_EQ(S_OK, SHCreateItemInKnownFolder(FOLDERID_ComputerFolder, 0, nullptr, IID_PPV_ARGS(computer.put())));
    ASSERT_EQ(S_OK, control->AppendRoot(computer.get(), SHCONTF_FOLDERS, NSTCRS_VISIBLE, nullptr));
    // Starts as null and must still be null after the failure, so there is nothing to free.
    LPWSTR path = nullptr;
    EXPECT_TRUE(FAILED(root()->GetDisplayName(SIGDN_FILESYSPATH, &path)));
    EXPECT_EQ(nullptr, path);
    EXPECT_NE(L"(no name)", nameOf(root().get(), SIGDN_NORMALDISPLAY));
}

// A style is set through a mask and read through a mask, and each bit must survive alone. The tree
// view has no counterpart for every bit, so the control has to remember the value itself and
// cannot read it back from the window.
TEST_F(ShellTreeControl, EveryStyleBitRoundTrips)
{
    for (int bit = 0; bit < 32; ++bit) {
        const NSTCSTYLE one = 1u << bit;
        // Clears all bits left by the last round before a single one is set. For bit 3 the value
        // is 0x8: reading with the full mask must give 0x8, and reading with every bit except that
        // one must give 0.
        ASSERT_EQ(S_OK, control->SetControlStyle(~0u, 0));
        ASSERT_EQ(S_OK, control->SetControlStyle(one, one));
        NSTCSTYLE read = 0;
        EXPECT_EQ(S_OK, control->GetControlStyle(~0u, &read));
        EXPECT_EQ(one, read) << "bit " << bit;
        EXPECT_EQ(S_OK, control->GetControlStyle(~one, &read));
        EXPECT_EQ(0u, read) << "bit " << bit;
    }
    ASSERT_EQ(S_OK, control->SetControlStyle(~0u, ~0u));
    // NSTCS_HASLINES is in the mask but not in the value, so it is cleared. NSTCS_BORDER is in
    // both and stays set. The other bits lie outside the mask and keep the ones written just
    // before.
    ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_HASLINES | NSTCS_BORDER, NSTCS_BORDER));
    NSTCSTYLE read = 0;
    EXPECT_EQ(S_OK, control->GetControlStyle(~0u, &read));
    EXPECT_EQ(~static_cast<NSTCSTYLE>(NSTCS_HASLINES), read) << "only the bits of the mask change";

    const NSTCSTYLE2 second[] = {NSTCS2_INTERRUPTNOTIFICATIONS, NSTCS2_SHOWNULLSPACEMENU, NSTCS2_DISPLAYPADDING,
                                 NSTCS2_DISPLAYPINNEDONLY, NTSCS2_NOSINGLETONAUTOEXPAND,
                                 NTSCS2_NEVERINSERTNONENUMERATED};
    // The second style set is checked by its named values only, each one set alone after a clear
    // and read back through the full mask.
    for (NSTCSTYLE2 one : second) {
        ASSERT_EQ(S_OK, control->SetControlStyle2(static_cast<NSTCSTYLE2>(~0u), NSTCS2_DEFAULT));
        ASSERT_EQ(S_OK, control->SetControlStyle2(one, one));
        NSTCSTYLE2 read2 = NSTCS2_DEFAULT;
        EXPECT_EQ(S_OK, control->GetControlStyle2(static_cast<NSTCSTYLE2>(~0u), &read2));
        EXPECT_EQ(one, read2);
    }
}

TEST_F(ShellTreeControl, StylesTakeEffectOnTheTreeView)
{
    // Raw numbers from the documentation of NSTCSTYLE and of the tree-view window styles, so
    // that the table does not repeat the code's own.
    struct Case {
        NSTCSTYLE style;
        DWORD bits;
        bool inverted;
    };
    // Inverted rows are styles whose tree-view bit means the opposite, so turning the style on
    // clears the bit. The two check box rows share one window bit, because the tree view knows a
    // single check box style and the kinds differ only in their state images.
    const Case cases[] = {
        {0x00000001 /* HASEXPANDOS */, 0x0001 /* TVS_HASBUTTONS */, false},
        {0x00000002 /* HASLINES */, 0x0002 /* TVS_HASLINES */, false},
        {0x00000004 /* SINGLECLICKEXPAND */, 0x0400 /* TVS_SINGLEEXPAND */, false},
        {0x00000008 /* FULLROWSELECT */, 0x1000 /* TVS_FULLROWSELECT */, false},
        {0x00000020 /* HORIZONTALSCROLL */, 0x8000 /* TVS_NOHSCROLL */, true},
        {0x00000040 /* ROOTHASEXPANDO */, 0x0004 /* TVS_LINESATROOT */, false},
        {0x00000080 /* SHOWSELECTIONALWAYS */, 0x0020 /* TVS_SHOWSELALWAYS */, false},
        {0x00000200 /* NOINFOTIP */, 0x0800 /* TVS_INFOTIP */, true},
        {0x00000400 /* EVENHEIGHT */, 0x4000 /* TVS_NONEVENHEIGHT */, true},
        {0x00008000 /* BORDER */, 0x00800000 /* WS_BORDER */, false},
        {0x00010000 /* NOEDITLABELS */, 0x0008 /* TVS_EDITLABELS */, true},
        {0x00001000 /* DISABLEDRAGDROP */, 0x0010 /* TVS_DISABLEDRAGDROP */, false},
        {0x00800000 /* CHECKBOXES */, 0x0100 /* TVS_CHECKBOXES */, false},
        {0x01000000 /* PARTIALCHECKBOXES */, 0x0100 /* TVS_CHECKBOXES */, false},
        {0x00100000 /* AUTOHSCROLL */, 0x8000 /* TVS_NOHSCROLL */, false},
    };
    for (const Case& c : cases) {
        // Each case starts from expandos and horizontal scrolling. The AUTOHSCROLL row needs the
        // latter: TVS_NOHSCROLL is set whenever 0x20 is off, so without it the bit would stay set
        // after the style is cleared. For NOINFOTIP the value is 0x1 | 0x20 | 0x200 = 0x221.
        ASSERT_EQ(S_OK, control->SetControlStyle(~0u, 0x1 | 0x20 | c.style));
        EXPECT_EQ(!c.inverted, (GetWindowLongPtrW(tree, GWL_STYLE) & c.bits) != 0)
            << "style 0x" << std::hex << c.style << " on";
        // Only the style under test is in the mask, so the two base styles stay on and the change
        // in the window bit comes from that style alone.
        ASSERT_EQ(S_OK, control->SetControlStyle(c.style, 0));
        EXPECT_EQ(c.inverted, (GetWindowLongPtrW(tree, GWL_STYLE) & c.bits) != 0)
            << "style 0x" << std::hex << c.style << " off";
    }
}

TEST_F(ShellTreeControl, WindowsCarryTheClassAndStylesOfWindowsControl)
{
    wchar_t name[64] = L"";
    // The tree view sits inside a host window, and it is the host that carries the class name
    // other programs may search for.
    GetClassNameW(GetParent(tree), name, ARRAYSIZE(name));
    EXPECT_STREQ(L"NamespaceTreeControl", name);
    // Whatever the control style: child, visible, clipping siblings and children, a tab stop,
    // hot tracking (TVS_TRACKSELECT).
    const DWORD always = 0x40000000 | 0x10000000 | 0x04000000 | 0x02000000 | 0x00010000 | 0x0200;
    // No style and every style are the two extremes. Masking with the same set on both sides
    // ignores the bits that are allowed to change.
    for (NSTCSTYLE style : {0x0u, 0xFFFFFFFFu}) {
        ASSERT_EQ(S_OK, control->SetControlStyle(~0u, style));
        EXPECT_EQ(always, GetWindowLongW(tree, GWL_STYLE) & always) << "control style 0x" << std::hex << style;
    }
}

TEST_F(ShellTreeControl, FadingExpandosShowWhileTheMouseIsOverTheTree)
{
    ASSERT_EQ(S_OK, control->SetControlStyle(~0u, NSTCS_HASEXPANDOS | NSTCS_FADEINOUTEXPANDOS));
    // The real pointer may happen to be over the window, so a leave message first brings the tree
    // to a known state with the buttons hidden.
    SendMessageW(tree, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_HASBUTTONS);
    SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_HASBUTTONS);
    SendMessageW(tree, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_HASBUTTONS);
    // The last mouse message was a leave, so the buttons would still be hidden if fading were on.
    // Clearing that style has to bring them back without waiting for the mouse.
    ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_FADEINOUTEXPANDOS, 0));
    EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_HASBUTTONS);
}

TEST_F(ShellTreeControl, CheckBoxKindsShowTheirStateImages)
{
    files.add(L"entry");
    struct Case {
        NSTCSTYLE kinds;
        int images;  // the empty image 0, clear, checked, then one per further kind
    };
    // Image 0, clear and checked make three images, and each further kind adds one. All kinds
    // together therefore give 3 + 3 = 6, and plain check boxes add nothing to the three.
    const Case cases[] = {
        {NSTCS_CHECKBOXES, 3},
        {NSTCS_PARTIALCHECKBOXES, 4},
        {NSTCS_EXCLUSIONCHECKBOXES, 4},
        {NSTCS_DIMMEDCHECKBOXES, 4},
        {NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES | NSTCS_DIMMEDCHECKBOXES, 6},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, control->SetControlStyle(~0u, NSTCS_HASEXPANDOS | c.kinds));
        EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_CHECKBOXES) << std::hex << c.kinds;
        EXPECT_EQ(c.images, ImageList_GetImageCount(TreeView_GetImageList(tree, TVSIL_STATE)))
            << "kinds 0x" << std::hex << c.kinds;
        ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
        ComRef<IShellItem> entry = files.item(L"entry");
        // Starts outside the valid range, so the 1 below must come from the call. A new item
        // starts at image 1, the clear box, because image 0 shows no box at all.
        int number = -1;
        EXPECT_EQ(S_OK, control->GetItemCustomState(entry.get(), &number));
        EXPECT_EQ(1, number) << "clear, kinds 0x" << std::hex << c.kinds;
        // The highest image index is one below the count: 2 with plain check boxes, 3 with one
        // more kind, and 5 with all of them. An index taken from another kind's list would miss.
        ASSERT_EQ(S_OK, control->SetItemCustomState(entry.get(), c.images - 1));
        EXPECT_EQ(S_OK, control->GetItemCustomState(entry.get(), &number));
        EXPECT_EQ(c.images - 1, number) << "last kind, kinds 0x" << std::hex << c.kinds;
        // New items in the next round start clear again, whereas a kept item would still carry the
        // state just set.
        ASSERT_EQ(S_OK, control->RemoveAllRoots());
    }
    ASSERT_EQ(S_OK, control->SetControlStyle(~0u, NSTCS_HASEXPANDOS));
    EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & TVS_CHECKBOXES);
    ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_CHECKBOXES, NSTCS_CHECKBOXES));
    parent.destroy();  // with check boxes shown, before the control goes
}

TEST_F(ShellTreeControl, CustomDrawReachesTheSinkAndItsTextColourTheScreen)
{
    files.add(L"WWWWWWWWWW");
    sink.colourItems = true;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    sink.log.clear();
    RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpMessages();

    ASSERT_FALSE(sink.log.empty());
    EXPECT_EQ("PrePaint", sink.log.front());
    EXPECT_EQ("PostPaint", sink.log.back());
    const std::vector<std::string> items = sink.calls("ItemPrePaint");
    const std::string rootLine = "ItemPrePaint " + Narrow(nameOf(files.item().get())) + " text=" +
                                 Narrow(rootText()) + " level=0 state=3 image=1";
    const std::string childLine = "ItemPrePaint WWWWWWWWWW text=WWWWWWWWWW level=1 state=0 image=1";
    EXPECT_EQ((std::vector<std::string>{rootLine, childLine}), items);
    EXPECT_EQ(2u, sink.calls("ItemPostPaint").size());

    RECT rect = {};
    ASSERT_EQ(S_OK, control->GetItemRect(files.item(L"WWWWWWWWWW").get(), &rect));
    HDC dc = GetDC(tree);
    int red = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            red += GetPixel(dc, x, y) == RGB(255, 0, 0);
    ReleaseDC(tree, dc);
    EXPECT_GT(red, 0) << "the label is drawn in the colour the sink wrote";
    EXPECT_EQ(S_OK, control->TreeUnadvise(cookie));
    EXPECT_EQ(1, sink.refs);
}

TEST_F(ShellTreeControl, KeyboardMessagesReachTheSinkOnceEach)
{
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    struct Case {
        UINT msg;
        size_t calls;
    };
    // WM_KEYDOWN 0x100 ... WM_SYSDEADCHAR 0x107, WM_UNICHAR 0x109; 'q' reaches no menu or search.
    const Case cases[] = {{0x100, 1}, {0x101, 1}, {0x102, 1}, {0x103, 0}, {0x104, 1},
                          {0x105, 1}, {0x106, 1}, {0x107, 0}, {0x109, 0}};
    for (const Case& c : cases) {
        sink.log.clear();
        SendMessageW(tree, c.msg, 'q', 0x00100001);
        EXPECT_EQ(c.calls, sink.calls("OnKeyboardInput").size()) << "message 0x" << std::hex << c.msg;
    }
    control->TreeUnadvise(cookie);
}

TEST_F(ShellTreeControl, AFailureFromTheSinkConsumesTheKeyASuccessLetsTheTreeHaveIt)
{
    files.add(L"first");
    files.add(L"second");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    struct Case {
        UINT msg;
        WPARAM key;
        HRESULT answer;
        const wchar_t* selectedAfter;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_DOWN, S_OK, L"second"},   {WM_KEYDOWN, VK_DOWN, S_FALSE, L"second"},
        {WM_KEYDOWN, VK_DOWN, E_NOTIMPL, L"first"}, {WM_KEYDOWN, VK_DOWN, E_FAIL, L"first"},
        {WM_CHAR, 's', S_OK, L"second"},           {WM_CHAR, 's', S_FALSE, L"second"},
        {WM_CHAR, 's', E_NOTIMPL, L"first"},       {WM_CHAR, 's', E_FAIL, L"first"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, control->SetItemState(files.item(L"first").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
        sink.keyAnswers[c.key] = c.answer;
        SendMessageW(tree, c.msg, c.key, 1);
        ComRef<IShellItemArray> selection;
        ComRef<IShellItem> selected;
        ASSERT_EQ(S_OK, control->GetSelectedItems(selection.put()));
        selection->GetItemAt(0, selected.put());
        EXPECT_EQ(c.selectedAfter, nameOf(selected.get()))
            << "message 0x" << std::hex << c.msg << " answer 0x" << c.answer;
        // The tree view's incremental search starts again a second after a character it saw; of
        // the characters only S_OK's and S_FALSE's reach it.
        if (c.msg == WM_CHAR && c.answer == S_OK)
            Sleep(1100);
    }
    control->TreeUnadvise(cookie);
}

// Answers the first dialog box this process shows with Yes, from another thread while the
// dialog's own loop runs; the shell's delete confirmation is one.
class DialogAnswerer {
public:
    DialogAnswerer() : worker([this] { run(); }) {}
    ~DialogAnswerer() { answered(); }
    // Whether a dialog was answered; the answering stops.
    bool answered()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
        return seen;
    }

private:
    static BOOL CALLBACK pressYes(HWND window, LPARAM found)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = L"";
        GetClassNameW(window, name, ARRAYSIZE(name));
        if (process != GetCurrentProcessId() || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window))
            return TRUE;
        PostMessageW(window, WM_COMMAND, GetDlgItem(window, IDYES) ? IDYES : IDOK, 0);
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    void run()
    {
        bool found = false;
        while (!stop && !found) {
            Sleep(50);
            EnumWindows(pressYes, reinterpret_cast<LPARAM>(&found));
        }
        seen = found;
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread worker;
};

// F2 edits the selected row's label and Delete deletes its item through the shell's verb, each
// only where the sink leaves the key to the tree (a failure consumes it) and, for F2, where the
// style allows label edits.
TEST_F(ShellTreeControl, F2RenamesAndDeleteDeletesTheSelectedItemUnlessTheSinkTakesTheKey)
{
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    struct Case {
        const char* what;
        NSTCSTYLE style;
        WPARAM key;
        HRESULT answer;
        bool acts;
    };
    const Case cases[] = {
        {"F2 left to the tree", 0, VK_F2, S_FALSE, true},
        {"F2 answered S_OK", 0, VK_F2, S_OK, true},
        {"F2 taken by the sink", 0, VK_F2, E_FAIL, false},
        {"F2 without label edits", NSTCS_NOEDITLABELS, VK_F2, S_FALSE, false},
        {"Delete taken by the sink", 0, VK_DELETE, E_NOTIMPL, false},
        {"Delete left to the tree", 0, VK_DELETE, S_FALSE, true},
    };
    NSTCSTYLE base = 0;
    ASSERT_EQ(S_OK, control->GetControlStyle(~0u, &base));
    for (const Case& c : cases) {
        files.add(L"doc.txt");
        ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_NOEDITLABELS, c.style));
        ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
        ASSERT_EQ(S_OK, control->SetItemState(files.item(L"doc.txt").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
        sink.keyAnswers[c.key] = c.answer;
        if (c.key == VK_F2) {
            SendMessageW(tree, WM_KEYDOWN, VK_F2, 1);
            HWND edit = TreeView_GetEditControl(tree);
            EXPECT_EQ(c.acts, edit != nullptr) << c.what;
            TreeView_EndEditLabelNow(tree, TRUE);
        } else {
            DialogAnswerer answerer;
            SendMessageW(tree, WM_KEYDOWN, VK_DELETE, 1);
            const bool gone = GetFileAttributesW(files.path(L"doc.txt").c_str()) == INVALID_FILE_ATTRIBUTES;
            EXPECT_EQ(c.acts, gone) << c.what;
            EXPECT_EQ(c.acts, answerer.answered()) << c.what << ": the shell asks first";
        }
        sink.keyAnswers.clear();
        ASSERT_EQ(S_OK, control->RemoveAllRoots());
    }
    control->SetControlStyle(NSTCS_NOEDITLABELS, base);
    control->TreeUnadvise(cookie);
}

// What the context menu showed, read while it is open; Rename is chosen there when it shows.
struct MenuSeen {
    std::vector<std::wstring> items;
    int rename = -1;  // Rename's position, once the menu was read
    bool choseRename = false;
};
MenuSeen* g_menuSeen = nullptr;

// Runs on a timer while the menu is open: reads it once, then moves down one item a tick, as a
// user's keys do, until Rename is the highlighted item, and chooses it with Enter. Each step
// waits for the menu to show the last one, so no key is sent ahead of the menu.
void CALLBACK readMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowW(L"#32768", nullptr);
    HMENU menu = popup && IsWindowVisible(popup) ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    if (!menu)
        return;
    MenuSeen& seen = *g_menuSeen;
    if (seen.items.empty()) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = L"";
            GetMenuStringW(menu, i, text, ARRAYSIZE(text), MF_BYPOSITION);
            seen.items.push_back(text);
            if (lstrcmpW(text, L"Rena&me") == 0 || lstrcmpW(text, L"&Rename") == 0)
                seen.rename = i;
        }
        if (seen.rename < 0) {
            KillTimer(nullptr, timer);
            EndMenu();
            return;
        }
    }
    if (GetMenuState(menu, seen.rename, MF_BYPOSITION) & MF_HILITE) {
        KillTimer(nullptr, timer);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
        seen.choseRename = true;
        return;
    }
    PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
}

// The row's context menu has Rename where the item may be renamed and the style allows label
// edits, under the flags Windows' control passes; choosing it starts the in-place edit.
TEST_F(ShellTreeControl, TheContextMenuHasRenameWhichStartsTheLabelEdit)
{
    files.add(L"folder\\");
    files.add(L"doc.txt");
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    struct Case {
        const wchar_t* item;
        NSTCSTYLE style;
        bool renames;
    };
    const Case cases[] = {{L"doc.txt", 0, true}, {L"folder", 0, true}, {L"doc.txt", NSTCS_NOEDITLABELS, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, control->SetControlStyle(NSTCS_NOEDITLABELS, c.style));
        ASSERT_EQ(S_OK, control->SetItemState(files.item(c.item).get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
        MenuSeen seen;
        g_menuSeen = &seen;
        SetTimer(nullptr, 0, 50, readMenu);
        SendMessageW(GetParent(tree), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1);
        g_menuSeen = nullptr;
        std::string shown;
        for (const auto& text : seen.items)
            shown += Narrow(text) + "|";
        EXPECT_EQ(c.renames, seen.choseRename) << Narrow(c.item) << ": " << shown;
        EXPECT_EQ(c.renames, TreeView_GetEditControl(tree) != nullptr) << Narrow(c.item) << ": " << shown;
        TreeView_EndEditLabelNow(tree, TRUE);
    }
}

// Typing a row's first letters selects it (the tree view's incremental search): a prefix finds
// the first row it starts, and a letter typed again after a pause moves on to the next row it
// starts, round to the first (the root's row, whose folder name starts with "s" too). Each line
// types on from the row the line before selected.
TEST_F(ShellTreeControl, TypingARowsFirstLettersSelectsIt)
{
    for (const wchar_t* name : {L"alpha", L"doc.txt", L"docs.txt", L"spare", L"spin", L"stem"})
        files.add(name);
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ASSERT_EQ(S_OK, control->SetItemState(files.item(L"alpha").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
    struct Step {
        const wchar_t* typed;
        const wchar_t* selected;
    };
    const std::wstring rootName = nameOf(files.item().get());
    ASSERT_EQ(L's', rootName[0]);
    const Step steps[] = {{L"doc", L"doc.txt"}, {L"sp", L"spare"},       {L"s", L"spin"}, {L"s", L"stem"},
                          {L"s", rootName.c_str()}, {L"s", L"spare"}, {L"al", L"alpha"}};
    for (const Step& step : steps) {
        Sleep(1100);  // the search starts again after a second without a key
        for (const wchar_t* key = step.typed; *key; ++key)
            SendMessageW(tree, WM_CHAR, *key, 1);
        ComRef<IShellItemArray> selection;
        ComRef<IShellItem> selected;
        ASSERT_EQ(S_OK, control->GetSelectedItems(selection.put()));
        selection->GetItemAt(0, selected.put());
        EXPECT_EQ(step.selected, nameOf(selected.get())) << "typed " << Narrow(step.typed);
    }
}

// Events of the sink, but keys and custom drawing, in the order they came.
std::vector<std::string> eventsOf(const RecordingSink& sink)
{
    std::vector<std::string> seen;
    // Looking for a prefix at position 0 is a starts-with test. Custom draw lines such as
    // "PrePaint" do not begin with "On" and drop out by themselves. The default icon calls are
    // left out as well, because they depend on when a row is painted.
    for (const auto& call : sink.log)
        if (call.rfind("On", 0) == 0 && call.rfind("OnKeyboard", 0) != 0 && call.rfind("OnGetDefault", 0) != 0)
            seen.push_back(call);
    return seen;
}

// Events come from the tree view's notices: a client's own messages to the tree view give the
// events of what the tree view does, and never the state events of a user's change.
TEST_F(ShellTreeControl, TheProgramsOwnChangesSendNoStateEvents)
{
    files.add(L"child\\inner");
    files.add(L"later\\deep");
    files.add(L"other");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    const std::string rootName = Narrow(nameOf(files.item().get()));
    const auto send = [&](UINT msg, WPARAM wParam, const wchar_t* name) {
        SendMessageW(tree, msg, wParam, reinterpret_cast<LPARAM>(findTreeItem(tree, TreeView_GetRoot(tree), name)));
        return S_OK;
    };
    struct Case {
        const char* action;
        std::function<HRESULT()> run;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"AppendRoot expanded", [&] { return control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr); },
         {"OnItemAdded " + rootName + " root", "OnBeforeExpand " + rootName, "OnItemAdded child", "OnItemAdded later",
          "OnItemAdded other", "OnAfterExpand " + rootName, "OnSelectionChanged 1 " + rootName}},
        {"TVM_EXPAND, first time", [&] { return send(TVM_EXPAND, TVE_EXPAND, L"child"); },
         {"OnBeforeExpand child", "OnItemAdded inner", "OnAfterExpand child"}},
        {"TVM_EXPAND collapsing", [&] { return send(TVM_EXPAND, TVE_COLLAPSE, L"child"); }, {}},
        {"TVM_EXPAND, once more", [&] { return send(TVM_EXPAND, TVE_EXPAND, L"child"); }, {}},
        {"TVM_SELECTITEM", [&] { return send(TVM_SELECTITEM, TVGN_CARET, L"other"); }, {"OnSelectionChanged 1 other"}},
        {"SetItemState expanding every state", [&] { return control->SetItemState(files.item(L"later").get(), 0xFFFF, NSTCIS_EXPANDED); },
         {"OnBeforeExpand later", "OnItemAdded deep", "OnAfterExpand later"}},
        {"select", [&] { return control->SetItemState(files.item(L"child").get(), NSTCIS_SELECTED, NSTCIS_SELECTED); },
         {"OnSelectionChanged 1 child"}},
        {"bold", [&] { return control->SetItemState(files.item(L"child").get(), NSTCIS_BOLD, NSTCIS_BOLD); }, {}},
        {"collapse", [&] { return control->SetItemState(files.item().get(), NSTCIS_EXPANDED, 0); }, {}},
        {"RemoveAllRoots", [&] { return control->RemoveAllRoots(); }, {"OnItemDeleted " + rootName + " root"}},
    };
    for (const Case& c : cases) {
        sink.log.clear();
        ASSERT_EQ(S_OK, c.run()) << c.action;
        std::vector<std::string> seen = eventsOf(sink);
        // Deleting the selected row may report the selection leaving; Windows' order is the rest.
        seen.erase(std::remove_if(seen.begin(), seen.end(),
                                  [](const std::string& call) { return call.rfind("OnSelectionChanged 0", 0) == 0; }),
                   seen.end());
        EXPECT_EQ(c.expected, seen) << c.action;
    }
    control->TreeUnadvise(cookie);
}

TEST_F(ShellTreeControl, UserActionsSendTheStateEvents)
{
    files.add(L"folder\\inner");
    files.add(L"second");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ASSERT_EQ(S_OK, control->SetItemState(files.item(L"folder").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
    const std::string rootName = Narrow(nameOf(files.item().get()));
    struct Case {
        const char* action;
        WPARAM key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Right expands", VK_RIGHT,
         {"OnItemStateChanging folder 2 2", "OnBeforeExpand folder", "OnItemAdded inner", "OnAfterExpand folder",
          "OnItemStateChanged folder 2 2"}},
        {"Left collapses", VK_LEFT, {"OnItemStateChanging folder 2 0", "OnItemStateChanged folder 2 0"}},
        {"Down selects", VK_DOWN,
         {"OnItemStateChanging second 1 1", "OnItemStateChanged folder 1 0", "OnItemStateChanged second 1 1",
          "OnSelectionChanged 1 second"}},
    };
    for (const Case& c : cases) {
        sink.log.clear();
        SendMessageW(tree, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(c.expected, eventsOf(sink)) << c.action;
    }

    // A click on the folder's expando, left of its icon.
    HTREEITEM folder = findTreeItem(tree, TreeView_GetRoot(tree), L"folder");
    RECT text = {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, folder, &text, TRUE));
    const LPARAM expando = MAKELPARAM(text.left - 16 - TreeView_GetIndent(tree) / 2, (text.top + text.bottom) / 2);
    sink.log.clear();
    SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, expando);
    SendMessageW(tree, WM_LBUTTONUP, 0, expando);
    std::vector<std::string> expanding;
    for (const auto& call : eventsOf(sink))
        if (call.find("Expand") != std::string::npos || call.rfind("OnItemState", 0) == 0)
            expanding.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"OnItemStateChanging folder 2 2", "OnBeforeExpand folder", "OnAfterExpand folder",
                                        "OnItemStateChanged folder 2 2"}),
              expanding) << "the mouse expands as the keys do";
    control->TreeUnadvise(cookie);
}

TEST_F(ShellTreeControl, LabelEditRenamesTheItem)
{
    files.add(L"before");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    HTREEITEM item = findTreeItem(tree, TreeView_GetRoot(tree), L"before");
    ASSERT_NE(nullptr, item);
    HWND edit = TreeView_EditLabel(tree, item);
    ASSERT_NE(nullptr, edit);
    SetWindowTextW(edit, L"after");
    TreeView_EndEditLabelNow(tree, FALSE);
    PumpMessages();

    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(files.path(L"before").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(files.path(L"after").c_str()));
    EXPECT_EQ(std::vector<std::wstring>{L"after"}, treeTexts(tree, TreeView_GetRoot(tree)));
    EXPECT_EQ(files.path(L"after"), nameOf(next(root().get(), NSTCGNI_CHILD).get(), SIGDN_FILESYSPATH));
    std::vector<std::string> edits = sink.calls("OnBeginLabelEdit");
    for (const auto& call : sink.calls("OnEndLabelEdit"))
        edits.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"OnBeginLabelEdit before", "OnEndLabelEdit after"}), edits);
    control->TreeUnadvise(cookie);
}

TEST_F(ShellTreeControl, ClicksToolTipsAndIconsReachTheSink)
{
    files.add(L"target");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    UpdateWindow(tree);
    EXPECT_FALSE(sink.calls("OnGetDefaultIconIndex target").empty());

    HTREEITEM item = findTreeItem(tree, TreeView_GetRoot(tree), L"target");
    RECT rect = {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, item, &rect, TRUE));
    POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    POINT screen = point;
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    // The click's notice finds its row where the cursor is: the move must have arrived first.
    ASSERT_TRUE(PumpUntil([&] {
        POINT at = {};
        return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
    }));
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    PumpMessages();
    EXPECT_EQ(std::vector<std::string>{"OnItemClick target 4 1"}, sink.calls("OnItemClick"))
        << "the label was clicked with the left button";

    // The tree view asks for an info tip as it would when the mouse rests on the item.
    wchar_t tip[64] = L"";
    NMTVGETINFOTIPW request = {};
    request.hdr.hwndFrom = tree;
    request.hdr.idFrom = GetDlgCtrlID(tree);
    request.hdr.code = TVN_GETINFOTIPW;
    request.pszText = tip;
    request.cchTextMax = ARRAYSIZE(tip);
    request.hItem = item;
    TVITEMW param = {};
    param.mask = TVIF_PARAM | TVIF_HANDLE;
    param.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&param));
    request.lParam = param.lParam;
    SendMessageW(GetParent(tree), WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(std::vector<std::string>{"OnGetToolTip target"}, sink.calls("OnGetToolTip"));
    EXPECT_STREQ(L"tip from the sink", tip);

    // The context-menu key on the selected item.
    EmptyContextMenu menu;
    sink.menuToOffer = &menu;
    SendMessageW(GetParent(tree), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1);
    std::vector<std::string> menus = sink.calls("OnBeforeContextMenu");
    for (const auto& call : sink.calls("OnAfterContextMenu"))
        menus.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"OnBeforeContextMenu target", "OnAfterContextMenu target offered menu"}),
              menus);
    sink.menuToOffer = nullptr;
    EXPECT_EQ(1, menu.refs);
    control->TreeUnadvise(cookie);
}

// Keeps WM_DESTROY from the control's host window, as the wrapper's subclass does.
WNDPROC hostProcBeforeUs = nullptr;
// Answers WM_DESTROY itself and passes every other message, WM_NCDESTROY included, to the
// procedure it replaced. That one has to be stored in hostProcBeforeUs by whoever installs this.
LRESULT CALLBACK swallowDestroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY)
        return 0;
    return CallWindowProcW(hostProcBeforeUs, hwnd, msg, wParam, lParam);
}

// The small icon the shell itself gives the item at `path`.
int shellIcon(const std::wstring& path)
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr)))
        return -1;
    SHFILEINFOW info = {};
    // With SHGFI_PIDL the first argument is an ID list in place of a path, which lets virtual
    // items with no path be looked up in the same way as files.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof(info),
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    ILFree(list);
    return info.iIcon;
}

// The failure value differs from the -1 of shellIcon, so a row that cannot be read and a path that
// cannot be parsed never compare as equal.
int rowIcon(HWND tree, HTREEITEM row)
{
    TVITEMW item = {};
    item.mask = TVIF_HANDLE | TVIF_IMAGE;
    item.hItem = row;
    return TreeView_GetItem(tree, &item) ? item.iImage : -100;
}

void paintAndWaitForIcons(HWND window)
{
    UpdateWindow(window);
    PumpUntil([] { return ShellTreeIconsPending() == 0; });
    UpdateWindow(window);
}

TEST_F(ShellTreeControl, RowsShowTheShellsIconsLookedUpWithoutBlockingThePaint)
{
    files.add(L"plain\\");
    files.add(L"custom\\");
    {
        const std::wstring ini = files.add(L"custom\\desktop.ini");
        const char text[] = "[.ShellClassInfo]\r\nIconResource=C:\\windows\\system32\\shell32.dll,3\r\n"
                            "IconFile=C:\\windows\\system32\\shell32.dll\r\nIconIndex=3\r\n";
        HANDLE file = CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
        CloseHandle(file);
        SetFileAttributesW(files.path(L"custom").c_str(), FILE_ATTRIBUTE_SYSTEM);  // its desktop.ini counts
    }
    files.add(L"notes.txt");
    files.add(L"tool.exe");
    const wchar_t computer[] = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    ComRef<IShellItem> virtualItem;
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(computer, nullptr, IID_PPV_ARGS(virtualItem.put())));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, nullptr));
    ASSERT_EQ(S_OK, control->AppendRoot(virtualItem.get(), allItems, NSTCRS_VISIBLE, nullptr));
    UpdateWindow(parent.get());
    EXPECT_GT(ShellTreeIconsPending(), 0) << "a virtual item's icon comes after the first paint";

    paintAndWaitForIcons(parent.get());
    EXPECT_EQ(0, ShellTreeIconsPending());
    const HTREEITEM top = TreeView_GetRoot(tree);
    for (const wchar_t* name : {L"plain", L"custom", L"notes.txt", L"tool.exe"}) {
        SCOPED_TRACE(Narrow(name));
        const HTREEITEM row = findTreeItem(tree, top, name);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(shellIcon(files.path(name)), rowIcon(tree, row));
    }
    EXPECT_EQ(shellIcon(computer), rowIcon(tree, TreeView_GetNextSibling(tree, top)));
    SetFileAttributesW(files.path(L"custom").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Shows My Computer, expanded, in `window`: its drives and items are not files, so their icons
// come from the icon thread, and the paint leaves them waiting.
void showComputerAwaitingIcons(INameSpaceTreeControl* control, HWND window)
{
    ComRef<IShellItem> computer;
    ASSERT_EQ(S_OK, SHGetKnownFolderItem(FOLDERID_ComputerFolder, KF_FLAG_DEFAULT, nullptr,
                                         IID_PPV_ARGS(computer.put())));
    ASSERT_EQ(S_OK, control->AppendRoot(computer.get(), allItems, NSTCRS_EXPANDED, nullptr));
    UpdateWindow(window);
    ASSERT_GT(ShellTreeIconsPending(), 0);
}

TEST_F(ShellTreeControl, AWindowThatGoesWhileIconsAreLookedUpLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(showComputerAwaitingIcons(control.get(), parent.get()));
    control->RemoveAllRoots();
    EXPECT_EQ(0, ShellTreeIconsPending()) << "removed rows wait for nothing";

    ASSERT_NO_FATAL_FAILURE(showComputerAwaitingIcons(control.get(), parent.get()));
    parent.destroy();
    EXPECT_EQ(0, ShellTreeIconsPending());
    Sleep(50);
    PumpMessages();  // answers for a window that is gone reach no one
    control.reset();
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

// Whether this process has a thread `id`, by the system's own list of threads.
bool threadRuns(DWORD id)
{
    bool found = false;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof(entry)};
    for (BOOL more = Thread32First(snapshot, &entry); more && !found; more = Thread32Next(snapshot, &entry))
        found = entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID == id;
    CloseHandle(snapshot);
    return found;
}

bool threadEnds(DWORD id)
{
    return PumpUntil([id] { return !threadRuns(id); }, 5000);
}

TEST_F(ShellTreeControl, TheIconThreadEndsWithTheLastControlAndStartsAgainForTheNext)
{
    ASSERT_NO_FATAL_FAILURE(showComputerAwaitingIcons(control.get(), parent.get()));
    const DWORD first = shelltree::iconThreadId();
    ASSERT_NE(0u, first);
    paintAndWaitForIcons(parent.get());
    EXPECT_EQ(0, ShellTreeIconsPending());
    EXPECT_TRUE(threadRuns(first)) << "the thread waits for the next request while a control lives";

    parent.destroy();
    control.reset();
    EXPECT_TRUE(threadEnds(first)) << "the last control gone, the icon thread ends";
    EXPECT_EQ(0u, shelltree::iconThreadId());
    EXPECT_EQ(0, ShellTreeLiveObjects());

    ParentWindow next;
    ComRef<INameSpaceTreeControl2> again;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(again.put())));
    RECT rect = {0, 0, 400, 500};
    ASSERT_EQ(S_OK, again->Initialize(next.get(), &rect, NSTCS_HASEXPANDOS));
    ASSERT_NO_FATAL_FAILURE(showComputerAwaitingIcons(again.get(), next.get()));
    const DWORD second = shelltree::iconThreadId();
    EXPECT_NE(0u, second) << "the next control's requests start the thread again";
    paintAndWaitForIcons(next.get());
    EXPECT_EQ(0, ShellTreeIconsPending()) << "and they are answered";
    next.destroy();
    again.reset();
    EXPECT_TRUE(threadEnds(second));
}

TEST_F(ShellTreeControl, DestroyingTheWindowReleasesEverything)
{
    HWND host = GetParent(tree);
    // The host's own procedure is now kept from seeing WM_DESTROY, so the release checked below
    // cannot depend on that message reaching it. The replaced procedure is stored for the messages
    // passed on.
    hostProcBeforeUs = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(swallowDestroy)));
    files.add(L"folder\\inner");
    // Serves as a site here and not as a filter. All that counts is that it is a COM object whose
    // references can be read.
    RecordingFilter site;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, IUnknown_SetSite(control.get(), &site));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, &filter));
    ASSERT_EQ(S_OK, control->SetItemState(files.item(L"folder\\inner").get(), NSTCIS_SELECTED, NSTCIS_SELECTED));

    // The sink is still advised, the site still set, and the root still present with an item
    // selected. Destroying the window alone must therefore let go of all of them.
    parent.destroy();
    EXPECT_EQ(1, sink.refs);
    EXPECT_EQ(1, filter.refs);
    EXPECT_EQ(1, site.refs);
    EXPECT_EQ(1, ShellTreeLiveObjects()) << "only the control itself, which we still hold";
    // Starts as a value that is not null, so the null below proves that the call wrote it. The
    // control outlives its window and answers with success and no window.
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(S_OK, IUnknown_GetWindow(control.get(), &window));
    EXPECT_EQ(nullptr, window);
    EXPECT_EQ(S_OK, control->TreeUnadvise(cookie)) << "Windows' answer once the window has gone";
    EXPECT_TRUE(FAILED(control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, &filter)));
    ComRef<IShellItemArray> selection;
    EXPECT_TRUE(FAILED(control->GetSelectedItems(selection.put())));
}

TEST_F(ShellTreeControl, TheControlHoldsItselfWhileItsWindowExists)
{
    files.add(L"folder\\inner");
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, &filter));
    // Counted while the test still holds the control, so an equal count after the release shows
    // that neither the control nor one of its items went away.
    const LONG objects = ShellTreeLiveObjects();
    control.reset();
    EXPECT_EQ(objects, ShellTreeLiveObjects()) << "releasing the last pointer leaves the tree working";
    // The two rows are the root and "folder". "inner" has no row, since its folder was not
    // expanded.
    EXPECT_EQ(2u, TreeView_GetCount(tree));
    SendMessageW(tree, WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(1u, sink.calls("OnKeyboardInput").size());

    parent.destroy();
    EXPECT_EQ(0, ShellTreeLiveObjects()) << "the window took the last reference with it";
    EXPECT_EQ(1, sink.refs);
    EXPECT_EQ(1, filter.refs);
}

TEST_F(ShellTreeControl, BadArgumentsGetErrors)
{
    DWORD cookie = 0;
    // Both pointers start as a value that is neither null nor valid. The failing calls in the
    // table that take them must set them to null, which is checked after the loop.
    IShellItemArray* array = reinterpret_cast<IShellItemArray*>(1);
    IShellItem* item = reinterpret_cast<IShellItem*>(1);
    RECT rect;
    struct Case {
        const char* call;
        HRESULT expected;
        std::function<HRESULT()> run;
    };
    // Each call is wrapped in a function so that it runs inside the loop, with its name printed on
    // failure. An unknown cookie is not an error for TreeUnadvise, and a null item gets a
    // different code from RemoveRoot than from AppendRoot.
    const Case cases[] = {
        {"AppendRoot(null)", E_INVALIDARG, [&] { return control->AppendRoot(nullptr, allItems, 0, nullptr); }},
        {"InsertRoot(null)", E_INVALIDARG, [&] { return control->InsertRoot(0, nullptr, allItems, 0, nullptr); }},
        {"RemoveRoot(null)", E_NOINTERFACE, [&] { return control->RemoveRoot(nullptr); }},
        {"GetRootItems(null)", E_POINTER, [&] { return control->GetRootItems(nullptr); }},
        {"GetSelectedItems(null)", E_POINTER, [&] { return control->GetSelectedItems(nullptr); }},
        {"GetSelectedItems(none)", E_FAIL, [&] { return control->GetSelectedItems(&array); }},
        {"SetItemState(null)", E_INVALIDARG, [&] { return control->SetItemState(nullptr, 1, 1); }},
        {"GetItemState(null out)", E_POINTER, [&] { return control->GetItemState(nullptr, 1, nullptr); }},
        {"GetNextItem(null out)", E_POINTER, [&] { return control->GetNextItem(nullptr, NSTCGNI_NEXT, nullptr); }},
        {"GetNextItem(null item)", E_FAIL, [&] { return control->GetNextItem(nullptr, NSTCGNI_NEXT, &item); }},
        {"HitTest(null point)", E_POINTER, [&] { return control->HitTest(nullptr, &item); }},
        {"GetItemRect(null)", E_POINTER, [&] { return control->GetItemRect(nullptr, nullptr); }},
        {"EnsureItemVisible(null)", E_INVALIDARG, [&] { return control->EnsureItemVisible(nullptr); }},
        {"TreeAdvise(null)", E_INVALIDARG, [&] { return control->TreeAdvise(nullptr, &cookie); }},
        {"TreeAdvise(null cookie)", E_POINTER, [&] { return control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), nullptr); }},
        {"TreeUnadvise(wrong)", S_OK, [&] { return control->TreeUnadvise(77); }},
        {"GetControlStyle(null)", E_POINTER, [&] { return control->GetControlStyle(~0u, nullptr); }},
        {"GetControlStyle2(null)", E_POINTER, [&] { return control->GetControlStyle2(NSTCS2_ALLMASK, nullptr); }},
        {"Initialize again", HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED),
         [&] { return control->Initialize(parent.get(), &rect, 0); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.run()) << c.call;
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(nullptr, item);
    // The refused TreeAdvise with a null cookie must not keep the sink, because its caller has no
    // cookie to take it back with.
    EXPECT_EQ(1, sink.refs);
}

TEST_F(ShellTreeControl, RunningOutOfMemoryIsReportedNotCrashed)
{
    files.add(L"one");
    files.add(L"two");
    // The failure is picked by size, so it strikes the allocation of the control object and not
    // some other one on the way. The 1 from disarming shows that this path was truly reached.
    FailNextNothrowNew(sizeof(shelltree::Control));
    ComRef<INameSpaceTreeControl> second;
    EXPECT_EQ(E_OUTOFMEMORY, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_PPV_ARGS(second.put())));
    EXPECT_EQ(1, DisarmNothrowNew());

    FailNextNothrowNew(sizeof(shelltree::Item));
    EXPECT_EQ(E_OUTOFMEMORY, control->AppendRoot(files.item().get(), allItems, NSTCRS_VISIBLE, nullptr));
    DisarmNothrowNew();
    ASSERT_EQ(S_OK, control->AppendRoot(files.item().get(), allItems, NSTCRS_VISIBLE, nullptr));
    // Armed only after the root's own item exists, so the failure falls on an item made during
    // expansion.
    FailNextNothrowNew(sizeof(shelltree::Item));
    EXPECT_EQ(E_OUTOFMEMORY, control->SetItemState(root().get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    EXPECT_EQ(1, DisarmNothrowNew());
    ASSERT_EQ(S_OK, control->SetItemState(root().get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED))
        << "a failed enumeration is tried again";
    // Each name appears once, so the attempt that failed left no row behind for the second one to
    // double.
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), treeTexts(tree, TreeView_GetRoot(tree)));
}

TEST(Guarded, AnExceptionStopsAtTheBoundaryWithItsAnswerAndATraceForTheDeveloper)
{
    struct Case {
        const char* what;
        std::function<HRESULT()> body;
        HRESULT expected;
        std::string trace;
    };
    const Case cases[] = {
        {"nothing thrown", [] { return S_FALSE; }, S_FALSE, ""},
        {"out of memory", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY,
         "shelltree: out of memory in the test\n"},
        {"a standard exception", []() -> HRESULT { throw std::length_error("too long"); }, E_UNEXPECTED,
         "shelltree: exception \"too long\" contained in the test\n"},
        {"anything else", []() -> HRESULT { throw 7; }, E_UNEXPECTED, "shelltree: exception contained in the test\n"},
    };
    DebuggerOutput output;
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, shelltree::guarded("the test", c.body)) << c.what;
        EXPECT_EQ(c.trace, output.Take()) << c.what;
    }
    EXPECT_EQ(LRESULT(-1), shelltree::guarded("the test", LRESULT(-1), []() -> LRESULT { throw 7; }))
        << "a window procedure's answer";
    EXPECT_EQ("shelltree: exception contained in the test\n", output.Take());
}

TEST(ShellTreeRegistration, FollowsTheSetting)
{
    struct Case {
        const wchar_t* setting;
        HRESULT expected;
    };
    const Case cases[] = {{L"system", S_FALSE}, {L"own", S_OK}, {nullptr, S_OK}};
    for (const Case& c : cases) {
        ShellTreeRevoke();
        SetEnvironmentVariableW(L"SYLVANET_SHELLTREE", c.setting);
        EXPECT_EQ(c.expected, ShellTreeRegister()) << Narrow(c.setting ? c.setting : L"(unset, under Wine)");
        ComRef<INameSpaceTreeControl> created;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(created.put())));
        EXPECT_EQ(c.expected == S_OK ? 1 : 0, ShellTreeLiveObjects());
    }
    SetEnvironmentVariableW(L"SYLVANET_SHELLTREE", nullptr);

    // Registrations nest: ours stays until the last matching revoke.
    EXPECT_EQ(S_OK, ShellTreeRegister());
    ShellTreeRevoke();
    ComRef<INameSpaceTreeControl> created;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(created.put())));
    EXPECT_EQ(1, ShellTreeLiveObjects()) << "still ours after an inner revoke";
}

} // namespace
