// Our control following the file system: each kind of change under a shown folder, the
// selection and expansion kept, the folders watched exactly while shown, a burst of
// files, and random sequences of changes compared with a tree built afresh.
#include "ShellTreeFixtures.h"
#include "live/ChangeQueue.h"
#include "live/FolderWatcher.h"
#include "ShellTree.h"
#include "PumpUntil.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <random>
#include <thread>

namespace {

// Each test shows folders in a namespace tree control, changes the file system and pumps messages
// until the tree view shows what is expected or a time limit passes. Rows are compared as text
// that dump() reads from the tree view, an indent for the depth and " +" for an expando. The
// expected rows are either written out or come from freshRows(), which builds a second control
// over the same files. The counts of live objects and watched folders take no control as argument,
// so a test must have let go of its controls before TearDown expects both to be zero.
constexpr SHCONTF allItems = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;

// Leaves out hidden entries, read from the file system each time it is asked.
class HiddenFilter final : public IShellItemFilter {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // QISearch answers IUnknown from the first entry and adds a reference to what it hands
        // out; the null entry ends the table.
        static const QITAB table[] = {QITABENT(HiddenFilter, IShellItemFilter), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    // Nothing is deleted at zero: the filter is a member of the fixture, which outlives the
    // controls that use it.
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP IncludeItem(IShellItem* psi) override
    {
        ++asked;
        const DWORD attributes = GetFileAttributesW(nameOf(psi, SIGDN_FILESYSPATH).c_str());
        // The conditional takes the whole && as its test. INVALID_FILE_ATTRIBUTES has every bit
        // set, the hidden one included, so without the first check an item that is gone would
        // count as hidden; as it is, it is let in.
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
        // The sink is advised before the root is appended, so it is already listening while the
        // root goes in.
        if (sink)
            control->TreeAdvise(sink, &cookie);
        control->AppendRoot(files.item().get(), allItems, NSTCRS_EXPANDED, filter);
        tree = treeOf(control.get());
    }
    ~ShownTree()
    {
        // A cookie of zero means that no sink was advised.
        if (cookie)
            control->TreeUnadvise(cookie);
        // The reference to the control is given up while its parent window still exists; the
        // window goes last.
        control.reset();
        parent.destroy();
    }
    void expand(const TempTree& files, const std::wstring& folder)
    {
        // The first flag is the mask and the second the state, so both are needed to expand.
        // Callers name a parent before the folders inside it, whose rows appear only once it is
        // expanded.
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
    // Relies on one text for each child in sibling order, as texts[i] is paired with the i-th
    // child below.
    const std::vector<std::wstring> texts = treeTexts(tree, parent);
    // TVI_ROOT stands for the level above the top rows and is no row itself, so the walk begins at
    // the first top row.
    HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
    for (size_t i = 0; child; ++i, child = TreeView_GetNextSibling(tree, child)) {
        TVITEMW item = {};
        item.mask = TVIF_CHILDREN | TVIF_STATE | TVIF_HANDLE;
        item.hItem = child;
        item.stateMask = TVIS_EXPANDED;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // An expando the tree view has not asked about yet (I_CHILDRENCALLBACK) shows as none.
        const bool expando = item.cChildren > 0 || TreeView_GetChild(tree, child);
        // A folder "sub" at depth 1 that has children becomes "  sub +".
        rows.push_back(std::wstring(depth * 2, L' ') + texts[i] + (expando ? L" +" : L""));
        // Child rows the tree view keeps under a collapsed row are left out, as a user does not
        // see them.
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
        text += Narrow(row) + "\n";
    return text;
}

// Pumps until the tree's rows are `expected` or `ms` passed; returns the rows seen last.
std::vector<std::wstring> awaitRows(HWND tree, const std::vector<std::wstring>& expected, DWORD ms = 5000)
{
    std::vector<std::wstring> rows;
    PumpUntil([&] { return (rows = rowsOf(tree)) == expected; }, ms);
    return rows;
}

// Pumps until the selected item's path is `path` or five seconds passed; returns the path seen last.
std::wstring awaitSelection(ShownTree& shown, const std::wstring& path)
{
    std::wstring seen;
    PumpUntil([&] {
        ComRef<IShellItemArray> selection;
        ComRef<IShellItem> selected;
        if (SUCCEEDED(shown.control->GetSelectedItems(selection.put())))
            selection->GetItemAt(0, selected.put());
        seen = selected ? nameOf(selected.get(), SIGDN_FILESYSPATH) : L"(none)";
        return seen == path;
    }, 5000);
    return seen;
}

// Holds the watcher's thread at its looks at one folder, in turn: the first look waits for
// `go[0]` before it reads, the second signals `reached` and waits for `go[1]`; later looks
// and looks at other folders pass.
struct LookGate {
    std::wstring path;
    LONG looks = 0;
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    ~LookGate()
    {
        shelltree::hookLooks(nullptr);
        current = nullptr;
        SetEvent(go[0]);
        SetEvent(go[1]);
        Sleep(100);  // a look still inside the hook leaves it
        CloseHandle(reached);
        CloseHandle(go[0]);
        CloseHandle(go[1]);
    }
    static LookGate* current;
    static void look(const wchar_t* path)
    {
        LookGate* gate = current;
        if (!gate || lstrcmpiW(path, gate->path.c_str()) != 0)
            return;
        const LONG look = InterlockedIncrement(&gate->looks);
        if (look == 2)
            SetEvent(gate->reached);
        if (look <= 2)
            WaitForSingleObject(gate->go[look - 1], 10000);
    }
};
LookGate* LookGate::current = nullptr;

// Makes one look at a folder fail, as a folder that cannot be read for a while does: the look
// at `path` moves the folder away before it reads, and the next look at any folder moves it
// back before that reads (so that the folder's parent never sees it gone).
struct FailOneLook {
    std::wstring path, away;
    LONG state = 0;  // 1: moved away; 2: back
    static FailOneLook* current;
    static void look(const wchar_t* path)
    {
        FailOneLook* failing = current;
        if (!failing)
            return;
        if (failing->state == 0 && lstrcmpiW(path, failing->path.c_str()) == 0 &&
            MoveFileW(failing->path.c_str(), failing->away.c_str()))
            InterlockedExchange(&failing->state, 1);
        else if (failing->state == 1 && MoveFileW(failing->away.c_str(), failing->path.c_str()))
            InterlockedExchange(&failing->state, 2);
    }
    ~FailOneLook()
    {
        shelltree::hookLooks(nullptr);
        current = nullptr;
    }
};
FailOneLook* FailOneLook::current = nullptr;

// Whether a row's text starts with `name`.
bool showsRow(HWND tree, const std::wstring& name)
{
    for (const auto& row : rowsOf(tree))
        if (row.find(name) != std::wstring::npos)
            return true;
    return false;
}

bool awaitShown(HWND tree, const std::wstring& name, bool shown, DWORD ms = 5000)
{
    const ULONGLONG until = GetTickCount64() + ms;
    while (showsRow(tree, name) != shown && GetTickCount64() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpMessages();
    }
    return showsRow(tree, name) == shown;
}

// Changes files of a folder from a thread of its own, as another program does: each step
// makes a file of a small set of names, deletes one, or renames one, about `rate` a second.
class Churn {
public:
    enum class Mix { createThenDelete, mixed };
    Churn(const std::wstring& folder, Mix mix, int rate, DWORD ms)
        : worker([=] { run(folder, mix, rate, ms); })
    {
    }
    ~Churn() { finish(); }
    int finish()
    {
        if (worker.joinable())
            worker.join();
        return done;
    }

private:
    void run(const std::wstring& folder, Mix mix, int rate, DWORD ms)
    {
        std::mt19937 random(20270103);
        std::vector<std::wstring> made;  // oldest first
        const ULONGLONG start = GetTickCount64(), until = start + ms;
        for (int step = 0; GetTickCount64() < until; ++step) {
            const std::wstring name = folder + L"\\c" + std::to_wstring(mix == Mix::mixed ? random() % 40 : step) + L".txt";
            switch (mix == Mix::mixed ? random() % 3 : 0) {
            case 0:
                CloseHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
                made.push_back(name);
                break;
            case 1:
                DeleteFileW(name.c_str());
                break;
            default:
                MoveFileExW(name.c_str(), (folder + L"\\c" + std::to_wstring(random() % 40) + L".txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING);
                break;
            }
            ++done;
            // Each file made lives about 20 ms.
            while (mix == Mix::createThenDelete && !made.empty() && made.size() > static_cast<size_t>(rate / 50)) {
                DeleteFileW(made.front().c_str());
                made.erase(made.begin());
                ++done;
            }
            const ULONGLONG due = start + 1000ULL * step / rate;
            if (GetTickCount64() < due)
                Sleep(static_cast<DWORD>(due - GetTickCount64()));
        }
        for (const auto& name : made)
            done += DeleteFileW(name.c_str()) ? 1 : 0;
    }

    std::atomic<int> done{0};
    std::thread worker;
};

class LiveTree : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, ShellTreeLiveObjects()); }
    void TearDown() override
    {
        PumpMessages();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
        EXPECT_EQ(0, shelltree::foldersWatched()) << "closing the window stops every watch";
    }
    // What a tree built now shows with the same expansions.
    std::vector<std::wstring> freshRows(const std::vector<std::wstring>& expanded)
    {
        ShownTree fresh(files, &filter);
        for (const auto& folder : expanded)
            fresh.expand(files, folder);
        PumpMessages();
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
    PumpMessages();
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
    PumpMessages();
    const HTREEITEM folderRow = findTreeItem(shown.tree, TreeView_GetRoot(shown.tree), L"b folder");
    MoveFileW(files.path(L"b folder").c_str(), files.path(L"y folder").c_str());
    const std::wstring rootRow = rowsOf(shown.tree)[0];
    const std::vector<std::wstring> expected = {rootRow, L"  y folder +", L"    child.txt", L"  z.txt"};
    EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected)));
    EXPECT_EQ(folderRow, findTreeItem(shown.tree, TreeView_GetRoot(shown.tree), L"y folder")) << "the same node";
    EXPECT_EQ(Narrow(files.path(L"y folder\\child.txt")), Narrow(awaitSelection(shown, files.path(L"y folder\\child.txt"))))
        << "the selection stays, under the new name";

    sink.log.clear();
    DeleteFileW(files.path(L"y folder\\child.txt").c_str());
    const std::vector<std::wstring> after = {rootRow, L"  y folder", L"  z.txt"};
    EXPECT_EQ(show(after), show(awaitRows(shown.tree, after)));
    EXPECT_EQ(Narrow(files.path(L"y folder")), Narrow(awaitSelection(shown, files.path(L"y folder"))));
    EXPECT_EQ(0u, sink.calls("OnBeforeItemDelete").size()) << "as for a root, nothing before it goes";
    EXPECT_EQ(1u, sink.calls("OnItemDeleted child.txt").size());
}

// A rename also writes the folder that holds the entry, which the folder above sees: however
// deep the entry, the rename keeps its node, its selection and its expansion.
TEST_F(LiveTree, ARenameKeepsSelectionAndExpansionAtEveryDepthBelowARoot)
{
    struct Case {
        const wchar_t* entry;    // below the root; a folder gets a child and is expanded
        const wchar_t* renamed;  // its new name, in the same folder
        bool folder;
    };
    const Case cases[] = {
        {L"x", L"x2", true},           {L"a\\x", L"a\\x2", true},           {L"a\\b\\x", L"a\\b\\x2", true},
        {L"f.txt", L"g.txt", false},   {L"a\\f.txt", L"a\\g.txt", false},   {L"a\\b\\f.txt", L"a\\b\\g.txt", false},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.add(L"a\\b\\other.txt");
        tree.add(std::wstring(c.entry) + (c.folder ? L"\\inner.txt" : L""));
        ShownTree shown(tree, &filter);
        const std::wstring entry = c.entry;
        for (size_t at = entry.find(L'\\'); at != std::wstring::npos; at = entry.find(L'\\', at + 1))
            shown.expand(tree, entry.substr(0, at));
        if (c.folder)
            shown.expand(tree, entry);
        ASSERT_EQ(S_OK, shown.control->SetItemState(tree.item(entry).get(), NSTCIS_SELECTED, NSTCIS_SELECTED));
        PumpMessages();
        const HTREEITEM row = TreeView_GetSelection(shown.tree);
        ASSERT_NE(nullptr, row);
        ASSERT_TRUE(MoveFileW(tree.path(entry).c_str(), tree.path(c.renamed).c_str()));

        const std::wstring renamed = c.renamed;
        const std::wstring newName = renamed.substr(renamed.rfind(L'\\') + 1);
        const bool shows = PumpUntil([&] { return findTreeItem(shown.tree, TreeView_GetParent(shown.tree, row), newName) == row; });
        EXPECT_TRUE(shows) << Narrow(c.entry) << ": the same row shows " << Narrow(newName);
        EXPECT_EQ(row, TreeView_GetSelection(shown.tree)) << Narrow(c.entry) << ": the row stays selected";
        EXPECT_EQ(Narrow(tree.path(renamed)), Narrow(awaitSelection(shown, tree.path(renamed)))) << Narrow(c.entry);
        if (c.folder) {
            EXPECT_TRUE(TreeView_GetItemState(shown.tree, row, TVIS_EXPANDED) & TVIS_EXPANDED)
                << Narrow(c.entry) << ": the row stays expanded";
            EXPECT_EQ(std::vector<std::wstring>{L"inner.txt"}, treeTexts(shown.tree, row)) << Narrow(c.entry);
        }
    }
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
        PumpMessages();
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
    PumpMessages();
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
    PumpMessages();
    files.add(L"new.txt");
    files.add(L"empty\\first.txt");
    DeleteFileW(files.path(L"doomed.txt").c_str());
    SetFileAttributesW(files.path(L"soon hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(files.path(L"hidden now.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    PumpMessages();
    shelltree::holdFirstLooks(false);
    const std::vector<std::wstring> expected = freshRows({});
    EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected))) << "the folder gained its first child too";
}

// Big enough that the folder is read again rather than changed record by record, over several
// batches; the burst of 10,000 files is the benchmark's.
TEST_F(LiveTree, ABurstOfFilesShowsThemAll)
{
    constexpr int burst = 5 * shelltree::ChangeQueue::manyChanges;
    files.add(L"burst\\first.txt");  // so that the folder's row expands
    ShownTree shown(files, &filter);
    shown.expand(files, L"burst");
    PumpMessages();
    for (int i = 0; i < burst; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"burst\\f%05d.txt", i);
        HANDLE file = CreateFileW(files.path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        CloseHandle(file);
        if (i % 50 == 0)
            PumpMessages();  // the window goes on answering meanwhile
    }
    const std::vector<std::wstring> expected = freshRows({L"burst"});
    ASSERT_EQ(burst + 3u, expected.size());
    const std::vector<std::wstring> rows = awaitRows(shown.tree, expected, 60000);
    EXPECT_EQ(expected.size(), rows.size());
    EXPECT_TRUE(expected == rows) << "equal to a fresh tree";
    PumpUntil([] { return ShellTreeChangesPending() == 0; }, 5000);
    EXPECT_EQ(0, ShellTreeChangesPending()) << "every change applied, the tree's redraw back on";
    EXPECT_TRUE(IsWindowVisible(shown.tree));
    SCROLLINFO bar = {sizeof(bar), SIF_RANGE};
    GetScrollInfo(shown.tree, SB_VERT, &bar);
    EXPECT_GE(bar.nMax + 1, burst + 3) << "laid out again: the scroll bar spans every row";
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
    PumpMessages();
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
            done += Narrow(place + name) + " ";
        }
        const std::vector<std::wstring> expected = freshRows({L"sub", L"sub\\c"});
        EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected))) << "round " << round << ": " << done;
    }
}

// An entry that a pass over the folder read, made after the watcher's last look and deleted
// before its next, goes too: the watcher's next look starts from what the pass read.
TEST_F(LiveTree, AnEntryReadByAPassAndGoneBeforeTheNextLookGoes)
{
    files.add(L"churn\\keep.txt");
    ShownTree shown(files, &filter);
    shown.expand(files, L"churn");
    PumpMessages();
    Sleep(600);  // the first looks are over
    PumpMessages();
    LookGate gate;
    gate.path = files.path(L"churn");
    LookGate::current = &gate;
    shelltree::hookLooks(&LookGate::look);
    // The first look finds more records than the queue applies one by one: the folder is read.
    for (int i = 0; i < 300; ++i)
        files.add(L"churn\\many" + std::to_wstring(i) + L".txt");
    SetEvent(gate.go[0]);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(gate.reached, 10000)) << "the first look was made";
    files.add(L"churn\\ghost.txt");
    ASSERT_TRUE(awaitShown(shown.tree, L"ghost", true)) << "the pass read it";
    const ULONGLONG until = GetTickCount64() + 5000;
    while (ShellTreeChangesPending() != 0 && GetTickCount64() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpMessages();
    }
    ASSERT_EQ(0, ShellTreeChangesPending()) << "the pass is over";
    ASSERT_TRUE(DeleteFileW(files.path(L"churn\\ghost.txt").c_str()));
    SetEvent(gate.go[1]);
    const std::vector<std::wstring> expected = freshRows({L"churn"});
    EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected, 3000))) << "no row for the file deleted";
}

// Another program churning an expanded folder: whatever the order of its changes and the
// watcher's looks, the tree equals a fresh one within three seconds of the disk going quiet.
TEST_F(LiveTree, ChurnEndsEqualToAFreshTree)
{
    struct Case {
        const char* what;
        Churn::Mix mix;
        int rate;
    };
    const Case cases[] = {
        {"files made and deleted 20 ms later", Churn::Mix::createThenDelete, 1000},
        {"files made, deleted and renamed over 40 names", Churn::Mix::mixed, 3000},
    };
    files.add(L"sub\\first.txt");
    ShownTree shown(files, &filter);
    shown.expand(files, L"sub");
    PumpMessages();
    for (const Case& c : cases) {
        Churn churn(files.path(L"sub"), c.mix, c.rate, 3000);
        const ULONGLONG until = GetTickCount64() + 3000;
        while (GetTickCount64() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            PumpMessages();
        }
        const int changes = churn.finish();
        const std::vector<std::wstring> expected = freshRows({L"sub"});
        EXPECT_EQ(show(expected), show(awaitRows(shown.tree, expected, 3000))) << c.what << ", " << changes << " changes";
    }
}

// A folder that could not be read at one look (gone for a moment, unreadable, its drive
// unmapped) is looked at again: what changes in it afterwards shows.
TEST_F(LiveTree, AWatchWhoseLookFailedLooksAgain)
{
    struct Case {
        const char* what;
        const wchar_t* folder;  // under the root; empty: the root's own folder
    };
    const Case cases[] = {{"an expanded subfolder", L"sub"}, {"the root's own folder", L""}};
    for (const Case& c : cases) {
        TempTree place;
        const std::wstring folder = place.path(L"root") + (c.folder[0] ? std::wstring(L"\\") + c.folder : L"");
        const std::wstring inFolder = L"root\\" + std::wstring(c.folder) + (c.folder[0] ? L"\\" : L"");
        place.add(L"root\\sub\\old.txt");
        place.add(inFolder + L"doomed.txt");
        ShownTree shown(place, &filter);
        shown.control->RemoveAllRoots();
        shown.control->AppendRoot(place.item(L"root").get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, &filter);
        shown.control->SetItemState(place.item(L"root\\sub").get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED);
        PumpMessages();
        Sleep(600);  // the first looks are over
        PumpMessages();
        FailOneLook failing;
        failing.path = folder;
        failing.away = place.path(L"away");
        FailOneLook::current = &failing;
        shelltree::hookLooks(&FailOneLook::look);
        const ULONGLONG until = GetTickCount64() + 5000;
        while (InterlockedCompareExchange(&failing.state, 0, 0) != 2 && GetTickCount64() < until)
            Sleep(20);
        ASSERT_EQ(2, failing.state) << c.what << ": a look failed and the folder came back";
        place.add(inFolder + L"new.txt");
        DeleteFileW(place.path(inFolder + L"doomed.txt").c_str());
        EXPECT_TRUE(awaitShown(shown.tree, L"new", true, 8000)) << c.what << ": a file made afterwards shows";
        EXPECT_TRUE(awaitShown(shown.tree, L"doomed", false, 3000)) << c.what << ": a file deleted afterwards goes";
    }
}

// A drive whose mapping goes and comes back while it is shown follows its changes again.
TEST_F(LiveTree, ADriveMappedAgainFollowsItsChanges)
{
    wchar_t letter = 0;
    for (wchar_t c = L'Q'; c <= L'Y' && !letter; ++c)
        if (!(GetLogicalDrives() & (1u << (c - L'A'))))
            letter = c;
    ASSERT_NE(0, letter);
    const wchar_t drive[] = {letter, L':', L'\\', 0};
    files.add(L"old.txt");
    // Wine's drives are the links in its prefix's dosdevices folder, which the Linux side makes.
    wchar_t prefix[MAX_PATH] = L"";
    const std::wstring target = unixPathOf(files.path());
    if (!GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH) || target.empty())
        GTEST_SKIP() << "no Wine prefix to map a drive in";
    const std::wstring link = std::wstring(prefix) + L"/dosdevices/" + wchar_t(towlower(letter)) + L":";
    auto mapped = [&](bool wanted) {
        if (!(wanted ? startUnix(L"Z:\\usr\\bin\\ln", L"-s \"" + target + L"\" \"" + link + L"\"")
                     : startUnix(L"Z:\\usr\\bin\\rm", L"-f \"" + link + L"\"")))
            return false;
        // Wine's list of drive letters is not told; a path on the drive is.
        for (int i = 0; i < 100; ++i, Sleep(50))
            if ((GetFileAttributesW((std::wstring(drive) + L"old.txt").c_str()) != INVALID_FILE_ATTRIBUTES) == wanted)
                return true;
        return false;
    };
    if (!mapped(true))
        GTEST_SKIP() << "no drive can be mapped here";
    ComRef<IShellItem> root;
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(drive, nullptr, IID_PPV_ARGS(root.put())));
    {
        ParentWindow parent;
        ComRef<INameSpaceTreeControl2> control;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(control.put())));
        RECT rect = {0, 0, 400, 500};
        ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS));
        ASSERT_EQ(S_OK, control->AppendRoot(root.get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, &filter));
        const HWND tree = treeOf(control.get());
        EXPECT_TRUE(awaitShown(tree, L"old", true));
        Sleep(600);
        PumpMessages();
        EXPECT_TRUE(mapped(false)) << "the drive unmapped";
        const ULONGLONG until = GetTickCount64() + 1000;
        while (GetTickCount64() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            PumpMessages();
        }
        EXPECT_TRUE(mapped(true)) << "the drive mapped again";
        files.add(L"new.txt");
        DeleteFileW(files.path(L"old.txt").c_str());
        EXPECT_TRUE(awaitShown(tree, L"new", true, 8000)) << "a file made after the drive came back shows";
        EXPECT_TRUE(awaitShown(tree, L"old", false, 3000)) << "and one deleted goes";
        control.reset();
        parent.destroy();
    }
    mapped(false);
}

// A root renamed while a subfolder of it is expanded: the subfolder stays expanded and follows
// its changes under the new name, rename after rename.
TEST_F(LiveTree, ARenamedRootsExpandedSubfolderFollowsItsChanges)
{
    files.add(L"r0\\sub\\s.txt");
    ParentWindow parent;
    ComRef<INameSpaceTreeControl2> control;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control.put())));
    RECT rect = {0, 0, 400, 500};
    ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS));
    control->AppendRoot(files.item(L"r0").get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, nullptr);
    control->SetItemState(files.item(L"r0\\sub").get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    const HWND tree = treeOf(control.get());
    PumpMessages();
    std::vector<std::wstring> inside = {L"    s.txt"};
    for (int round = 1; round <= 5; ++round) {
        const std::wstring from = L"r" + std::to_wstring(round - 1), to = L"r" + std::to_wstring(round);
        ASSERT_TRUE(MoveFileW(files.path(from).c_str(), files.path(to).c_str()));
        std::vector<std::wstring> rows = {to + L" +", L"  sub +"};
        rows.insert(rows.end(), inside.begin(), inside.end());
        EXPECT_EQ(show(rows), show(awaitRows(tree, rows))) << "round " << round << ": renamed, still expanded";
        const std::wstring name = L"later" + std::to_wstring(round) + L".txt";
        files.add(to + L"\\sub\\" + name);
        inside.insert(inside.end() - 1, L"    " + name);
        rows = {to + L" +", L"  sub +"};
        rows.insert(rows.end(), inside.begin(), inside.end());
        EXPECT_EQ(show(rows), show(awaitRows(tree, rows))) << "round " << round << ": a file made in the subfolder";
    }
    control->RemoveAllRoots();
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
        PumpUntil([&] { return treeTexts(tree, TreeView_GetRoot(tree)).size() == count; }, 5000);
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
