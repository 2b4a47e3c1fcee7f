// Our control following the file system: each kind of change under a shown folder, the
// selection and expansion kept, the folders watched exactly while shown, a burst of 10,000
// files, and random sequences of changes compared with a tree built afresh.
#include "ShellTreeFixtures.h"
#include "live/FolderWatcher.h"
#include "ShellTree.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <functional>
#include <random>

namespace {

constexpr SHCONTF allItems = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;

// Leaves out hidden entries, read from the file system each time it is asked.
class HiddenFilter final : public IShellItemFilter {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(HiddenFilter, IShellItemFilter), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP IncludeItem(IShellItem* psi) override
    {
        ++asked;
        const DWORD attributes = GetFileAttributesW(nameOf(psi, SIGDN_FILESYSPATH).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) ? S_FALSE : S_OK;
    }
    IFACEMETHODIMP GetEnumFlagsForItem(IShellItem*, SHCONTF* flags) override
    {
        *flags = allItems;
        return S_OK;
    }
    LONG refs = 1;
    int asked = 0;
};

// A control in its own window, with a root expanded.
struct ShownTree {
    ShownTree(const TempTree& files, IShellItemFilter* filter, IUnknown* sink = nullptr)
    {
        CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control.put()));
        RECT rect = {0, 0, 400, 500};
        control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS);
        if (sink)
            control->TreeAdvise(sink, &cookie);
        control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, filter);
        tree = treeOf(control.get());
    }
    ~ShownTree()
    {
        if (cookie)
            control->TreeUnadvise(cookie);
        control.reset();
        parent.destroy();
    }
    void expand(const TempTree& files, const std::wstring& folder)
    {
        control->SetItemState(files.item(folder).get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    }

    ParentWindow parent;
    ComRef<INameSpaceTreeControl2> control;
    HWND tree = nullptr;
    DWORD cookie = 0;
};

// The rows, each indented by its depth, below the rows that are expanded.
void dump(HWND tree, HTREEITEM parent, int depth, std::vector<std::wstring>& rows)
{
    const std::vector<std::wstring> texts = treeTexts(tree, parent);
    HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
    for (size_t i = 0; child; ++i, child = TreeView_GetNextSibling(tree, child)) {
        TVITEMW item = {};
        item.mask = TVIF_CHILDREN | TVIF_STATE | TVIF_HANDLE;
        item.hItem = child;
        item.stateMask = TVIS_EXPANDED;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // An expando the tree view has not asked about yet (I_CHILDRENCALLBACK) shows as none.
        const bool expando = item.cChildren > 0 || TreeView_GetChild(tree, child);
        rows.push_back(std::wstring(depth * 2, L' ') + texts[i] + (expando ? L" +" : L""));
        if (item.state & TVIS_EXPANDED)
            dump(tree, child, depth + 1, rows);
    }
}

std::vector<std::wstring> rowsOf(HWND tree)
{
    std::vector<std::wstring> rows;
    dump(tree, TVI_ROOT, 0, rows);
    return rows;
}

std::string show(const std::vector<std::wstring>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += narrow(row) + "\n";
    return text;
}

// Pumps until the tree's rows are `expected` or `ms` passed; returns the rows seen last.
std::vector<std::wstring> awaitRows(HWND tree, const std::vector<std::wstring>& expected, DWORD ms = 5000)
{
    const ULONGLONG until = GetTickCount64() + ms;
    std::vector<std::wstring> rows = rowsOf(tree);
    while (rows != expected && GetTickCount64() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
        rows = rowsOf(tree);
    }
    return rows;
}

// Pumps until the selected item's path is `path` or five seconds passed; returns the path seen last.
std::wstring awaitSelection(ShownTree& shown, const std::wstring& path)
{
    const ULONGLONG until = GetTickCount64() + 5000;
    for (;;) {
        ComRef<IShellItemArray> selection;
        ComRef<IShellItem> selected;
        if (SUCCEEDED(shown.control->GetSelectedItems(selection.put())))
            selection->GetItemAt(0, selected.put());
        const std::wstring seen = selected ? nameOf(selected.get(), SIGDN_FILESYSPATH) : L"(none)";
        if (seen == path || GetTickCount64() >= until)
            return seen;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
    }
}

class LiveTree : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, ShellTreeLiveObjects()); }
    void TearDown() override
    {
        pump();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
        EXPECT_EQ(0, shelltree::foldersWatched()) << "closing the window stops every watch";
    }
    // What a tree built now shows with the same expansions.
    std::vector<std::wstring> freshRows(const std::vector<std::wstring>& expanded)
    {
        ShownTree fresh(files, &filter);
        for (const auto& folder : expanded)
            fresh.expand(files, folder);
        pump();
        return rowsOf(fresh.tree);
    }

    TempTree files;
    HiddenFilter filter;
    RecordingSink sink;
};

} // namespace

TEST_F(LiveTree, EachKindOfChangeShowsWithoutARebuild)
{
    files.add(L"folder\\inner.txt");
    files.add(L"keep.txt");
    files.add(L"old.txt");
    files.add(L"doomed.txt");
    files.add(L"soon hidden.txt");
    files.add(L"becomes a file\\x.txt");
    files.add(L"file2.txt");
    files.add(L"file1.txt");
    ShownTree shown(files, &filter);
    shown.expand(files, L"folder");
    pump();
    const HTREEITEM rootRow = TreeView_GetRoot(shown.tree);
    const HTREEITEM keepRow = findTreeItem(shown.tree, rootRow, L"keep.txt");
    ASSERT_NE(nullptr, keepRow);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"create a file", [&] { files.add(L"new.txt"); }},
        {"create a folder", [&] { files.add(L"new folder\\"); }},
        {"create a file whose number places it", [&] { files.add(L"file10.txt"); }},
        {"rename to a number", [&] { MoveFileW(files.path(L"file1.txt").c_str(), files.path(L"file3.txt").c_str()); }},
        {"delete", [&] { DeleteFileW(files.path(L"doomed.txt").c_str()); }},
        {"rename", [&] { MoveFileW(files.path(L"old.txt").c_str(), files.path(L"a renamed.txt").c_str()); }},
        {"hide", [&] { SetFileAttributesW(files.path(L"soon hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN); }},
        {"folder replaced by a file",
         [&] {
             RemoveTree(files.path(L"becomes a file"));
             files.add(L"becomes a file");
         }},
        {"inside an expanded folder", [&] { files.add(L"folder\\second.txt"); }},
        {"inside a collapsed folder", [&] { files.add(L"new folder\\unseen.txt"); }},
        {"last child of an expanded folder gone",
         [&] {
             DeleteFileW(files.path(L"folder\\inner.txt").c_str());
             DeleteFileW(files.path(L"folder\\second.txt").c_str());
         }},
    };
    for (const Step& step : steps) {
        step.change();
        const std::vector<std::wstring> expected = freshRows({L"folder"});
        const std::vector<std::wstring> rows = awaitRows(shown.tree, expected);
        EXPECT_EQ(show(expected), show(rows)) << step.what;
    }
    EXPECT_EQ(rootRow, TreeView_GetRoot(shown.tree));
    EXPECT_EQ(keepRow, findTreeItem(shown.tree, rootRow, L"keep.txt")) << "rows that did not change stay";
}

TEST_F(LiveTree, ARenameKeepsTheNodeItsExpansionAndTheSelectionAndADeletedSelectionGoesToItsFolder)
{
    files.add(L"b folder\\child.txt");
    files.add(L"z.txt");
    ShownTree shown(files, &filter, static_cast<INameSpaceTreeControlEvents*>(&sink));
    shown.expand(files, L"b folder");
    ASSERT_EQ(S_OK, shown.control->SetItemState(files.item(L"b folder\\child.txt").get(), NSTCIS_SELECTED,
                                                NSTCIS_SELECTED));
    pump();
    const HTREEITEM folderRow = findTreeItem(shown.tree, TreeView_GetRoot(shown.tree), L"b folder");
    MoveFileW(files.path(L"b folder").c_str(), files.path(L"y folder").c_str());
    const std::wstring rootRow = rowsOf(shown.tree)[0];
    const std::vector<std::wstring> expected = {rootRow, L"  y folder +", L"    child.txt", L"  z.txt"};
    EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected)));
    EXPECT_EQ(folderRow, findTreeItem(shown.tree, TreeView_GetRoot(shown.tree), L"y folder")) << "the same node";
    EXPECT_EQ(narrow(files.path(L"y folder\\child.txt")), narrow(awaitSelection(shown, files.path(L"y folder\\child.txt"))))
        << "the selection stays, under the new name";

    sink.log.clear();
    DeleteFileW(files.path(L"y folder\\child.txt").c_str());
    const std::vector<std::wstring> after = {rootRow, L"  y folder", L"  z.txt"};
    EXPECT_EQ(show(after), show(awaitRows(shown.tree, after)));
    EXPECT_EQ(narrow(files.path(L"y folder")), narrow(awaitSelection(shown, files.path(L"y folder"))));
    EXPECT_EQ(0u, sink.calls("OnBeforeItemDelete").size()) << "as for a root, nothing before it goes";
    EXPECT_EQ(1u, sink.calls("OnItemDeleted child.txt").size());
}

TEST_F(LiveTree, OnlyShownFoldersAreWatchedAndClosingTheWindowStopsEveryWatch)
{
    files.add(L"a\\deeper\\x.txt");
    files.add(L"b\\");
    {
        ShownTree shown(files, &filter);
        EXPECT_EQ(2, shelltree::foldersWatched()) << "the expanded root and the folder that holds it";
        shown.expand(files, L"a");
        shown.expand(files, L"a\\deeper");
        EXPECT_EQ(4, shelltree::foldersWatched());
        shown.control->SetItemState(files.item(L"a").get(), NSTCIS_EXPANDED, 0);
        EXPECT_EQ(2, shelltree::foldersWatched()) << "a collapsed folder and what is under it are not watched";
        files.add(L"a\\while collapsed.txt");
        Sleep(200);
        pump();
        shown.expand(files, L"a");
        const std::vector<std::wstring> expected = freshRows({L"a", L"a\\deeper"});
        EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected))) << "shown again, it is read again";
        EXPECT_EQ(4, shelltree::foldersWatched()) << "with the folder below that the tree view kept expanded";
        RemoveTree(files.path(L"a"));
        const std::vector<std::wstring> gone = freshRows({});
        EXPECT_EQ(show(gone), show(awaitRows(shown.tree, gone)));
        EXPECT_EQ(2, shelltree::foldersWatched()) << "a folder's node that goes takes its watch along";
    }
}

TEST_F(LiveTree, RootsFollowTheirFoldersAndTheirWatchesGoWithThem)
{
    files.add(L"a\\inside.txt");
    files.add(L"b\\");
    files.add(L"c\\");
    ParentWindow parent;
    ComRef<INameSpaceTreeControl2> control;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control.put())));
    RECT rect = {0, 0, 400, 500};
    ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS));
    DWORD cookie = 0;
    control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie);
    control->AppendRoot(files.item(L"a").get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, nullptr);
    control->AppendRoot(files.item(L"b").get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, 0, nullptr);
    control->AppendRoot(files.item(L"c").get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_HIDDEN, nullptr);
    const HWND tree = treeOf(control.get());
    pump();
    const HTREEITEM aRow = TreeView_GetRoot(tree);
    EXPECT_EQ(3, shelltree::foldersWatched()) << "a, the hidden c, and the one folder that holds all three";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::wstring> rows;
    };
    const Step steps[] = {
        {"a collapsed root gains its first child", [&] { files.add(L"b\\first.txt"); },
         {L"a +", L"  inside.txt", L"b +"}},
        {"a hidden root gains its first child", [&] { files.add(L"c\\top.txt"); },
         {L"a +", L"  inside.txt", L"b +", L"top.txt"}},
        {"a collapsed root loses its last child", [&] { DeleteFileW(files.path(L"b\\first.txt").c_str()); },
         {L"a +", L"  inside.txt", L"b", L"top.txt"}},
        {"an expanded root renamed", [&] { MoveFileW(files.path(L"a").c_str(), files.path(L"a2").c_str()); },
         {L"a2 +", L"  inside.txt", L"b", L"top.txt"}},
        {"inside the renamed root", [&] { files.add(L"a2\\later.txt"); },
         {L"a2 +", L"  inside.txt", L"  later.txt", L"b", L"top.txt"}},
        {"a root's folder deleted", [&] { RemoveTree(files.path(L"b")); },
         {L"a2 +", L"  inside.txt", L"  later.txt", L"top.txt"}},
    };
    for (const Step& step : steps) {
        sink.log.clear();
        step.change();
        EXPECT_EQ(show(step.rows), show(awaitRows(tree, step.rows))) << step.what;
    }
    EXPECT_EQ(aRow, TreeView_GetRoot(tree)) << "the renamed root keeps its node";
    EXPECT_EQ((std::vector<std::string>{"OnItemDeleted b root"}), sink.calls("OnItemDeleted"))
        << "as RemoveRoot tells it, once";
    ComRef<IShellItemArray> roots;
    ASSERT_EQ(S_OK, control->GetRootItems(roots.put()));
    DWORD count = 0;
    roots->GetCount(&count);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(S_OK, control->RemoveRoot(files.item(L"a2").get())) << "the root answers to its new name";
    EXPECT_EQ(2, shelltree::foldersWatched()) << "c, and the folder that still holds it";
    control->RemoveAllRoots();
    EXPECT_EQ(0, shelltree::foldersWatched()) << "no root left, nothing watched";
    control->TreeUnadvise(cookie);
}

TEST_F(LiveTree, WhatChangesBetweenAFoldersListingAndItsWatchersFirstLookShows)
{
    files.add(L"doomed.txt");
    files.add(L"soon hidden.txt");
    files.add(L"hidden now.txt", FILE_ATTRIBUTE_HIDDEN);  // left out by the filter, still read
    const std::wstring empty = files.add(L"empty\\");
    HANDLE handle = CreateFileW(empty.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FILETIME longAgo = {0, 0x01D00000};  // 2015: written well before the listing
    SetFileTime(handle, nullptr, nullptr, &longAgo);
    CloseHandle(handle);
    shelltree::holdFirstLooks(true);
    ShownTree shown(files, &filter);  // the root listed; its watch waits for its first look
    pump();
    files.add(L"new.txt");
    files.add(L"empty\\first.txt");
    DeleteFileW(files.path(L"doomed.txt").c_str());
    SetFileAttributesW(files.path(L"soon hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(files.path(L"hidden now.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    Sleep(300);
    pump();
    shelltree::holdFirstLooks(false);
    const std::vector<std::wstring> expected = freshRows({});
    EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected))) << "the folder gained its first child too";
}

TEST_F(LiveTree, ABurstOf10000FilesShowsThemAll)
{
    files.add(L"burst\\first.txt");  // so that the folder's row expands
    ShownTree shown(files, &filter);
    shown.expand(files, L"burst");
    pump();
    for (int i = 0; i < 10000; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"burst\\f%05d.txt", i);
        HANDLE file = CreateFileW(files.path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        CloseHandle(file);
        if (i % 500 == 0)
            pump();  // the window goes on answering meanwhile
    }
    const std::vector<std::wstring> expected = freshRows({L"burst"});
    ASSERT_EQ(10003u, expected.size());
    const std::vector<std::wstring> rows = awaitRows(shown.tree, expected, 60000);
    EXPECT_EQ(expected.size(), rows.size());
    EXPECT_TRUE(expected == rows) << "equal to a fresh tree";
    const ULONGLONG until = GetTickCount64() + 5000;
    while (ShellTreeChangesPending() != 0 && GetTickCount64() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
    }
    EXPECT_EQ(0, ShellTreeChangesPending()) << "every change applied, the tree's redraw back on";
    EXPECT_TRUE(IsWindowVisible(shown.tree));
    SCROLLINFO bar = {sizeof(bar), SIF_RANGE};
    GetScrollInfo(shown.tree, SB_VERT, &bar);
    EXPECT_GE(bar.nMax + 1, 10003) << "laid out again: the scroll bar spans every row";
    RemoveTree(files.path(L"burst"));
}

TEST_F(LiveTree, RandomChangesEndEqualToAFreshTree)
{
    std::mt19937 random(20261224);
    const std::vector<std::wstring> names = {L"a.txt", L"b.txt", L"c", L"d", L"E.txt", L"f g.txt"};
    const std::vector<std::wstring> places = {L"", L"sub\\", L"sub\\c\\"};
    files.add(L"sub\\c\\");
    ShownTree shown(files, &filter);
    shown.expand(files, L"sub");
    shown.expand(files, L"sub\\c");
    pump();
    auto pick = [&](const std::vector<std::wstring>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 6; ++round) {
        std::string done;
        for (int step = 0; step < 8; ++step) {
            const std::wstring place = pick(places), name = pick(names), path = files.path(place + name);
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (place + name == L"sub\\c")
                continue;  // the expanded folder under the root stays, so both trees expand it
            switch (random() % 5) {
            case 0:
                if (attributes == INVALID_FILE_ATTRIBUTES)
                    files.add(place + name + (random() % 2 ? L"\\" : L""));
                break;
            case 1:
                RemoveTree(path);
                break;
            case 2:
                MoveFileW(path.c_str(), files.path(place + pick(names)).c_str());
                break;
            case 3:
                if (attributes != INVALID_FILE_ATTRIBUTES)
                    SetFileAttributesW(path.c_str(), (attributes & FILE_ATTRIBUTE_HIDDEN) ? FILE_ATTRIBUTE_NORMAL
                                                                                       : FILE_ATTRIBUTE_HIDDEN);
                break;
            case 4:
                if (attributes != INVALID_FILE_ATTRIBUTES) {
                    RemoveTree(path);
                    files.add(place + name + ((attributes & FILE_ATTRIBUTE_DIRECTORY) ? L"" : L"\\"));
                }
                break;
            }
            done += narrow(place + name) + " ";
        }
        const std::vector<std::wstring> expected = freshRows({L"sub", L"sub\\c"});
        EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected))) << "round " << round << ": " << done;
    }
}

TEST_F(LiveTree, ADriveThatAppearsOrGoesAppearsOrGoesUnderMyComputer)
{
    ComRef<IShellItem> computer;
    ASSERT_EQ(S_OK, SHGetKnownFolderItem(FOLDERID_ComputerFolder, KF_FLAG_DEFAULT, nullptr,
                                         IID_PPV_ARGS(computer.put())));
    wchar_t letter = 0;
    for (wchar_t c = L'Q'; c <= L'Y' && !letter; ++c)
        if (!(GetLogicalDrives() & (1u << (c - L'A'))))
            letter = c;
    ASSERT_NE(0, letter);
    const wchar_t device[] = {letter, L':', 0};
    ParentWindow parent;
    ComRef<INameSpaceTreeControl2> control;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(control.put())));
    RECT rect = {0, 0, 400, 500};
    ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS));
    ASSERT_EQ(S_OK, control->AppendRoot(computer.get(), SHCONTF_FOLDERS, NSTCRS_EXPANDED, nullptr));
    const HWND tree = treeOf(control.get());
    const size_t before = treeTexts(tree, TreeView_GetRoot(tree)).size();
    auto awaitCount = [&](size_t count) {
        const ULONGLONG until = GetTickCount64() + 5000;
        while (treeTexts(tree, TreeView_GetRoot(tree)).size() != count && GetTickCount64() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            pump();
        }
        return treeTexts(tree, TreeView_GetRoot(tree)).size();
    };
    if (!DefineDosDeviceW(0, device, files.path().c_str()) || !(GetLogicalDrives() & (1u << (letter - L'A'))))
        GTEST_SKIP() << "no drive can be mapped here";
    EXPECT_EQ(before + 1, awaitCount(before + 1)) << "a drive mapped";
    DefineDosDeviceW(DDD_REMOVE_DEFINITION, device, nullptr);
    EXPECT_EQ(before, awaitCount(before)) << "and unmapped";
    control.reset();
    parent.destroy();
}
