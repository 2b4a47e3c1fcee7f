// Awkward file systems under a real tree: paths longer than MAX_PATH, names outside the
// ANSI code page, names of dots only, files and folders that vanish while the tree is open,
// a drive letter that does not exist, and a folder that may not be read (prepared outside by
// locked.sh). Nothing crashes and the filter's rules decide.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "DemoTestSupport.h"
#include "FakeShellItem.h"
#include "StressSupport.h"
#include "TreeWalk.h"
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

const std::wstring kChinese = L"\x4E2D\x6587.txt";
const std::wstring kCyrillic = L"\x0416\x0443\x043A.cpp";
const std::wstring kHiddenChinese = L"\x4E2D.h";
const int kDeepLevels = 6;

std::wstring LevelName(int i)
{
    return L"level" + std::to_wstring(i) + L"_" + std::wstring(44, L'n');
}

class StressFileSystem : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFile(m_folder / kChinese, "c"));
        ASSERT_TRUE(MakeFile(m_folder / kCyrillic, "c"));
        ASSERT_TRUE(MakeFile(m_folder / kHiddenChinese, "c"));
        SetFileAttributesW(ExtendedPath(m_folder / kHiddenChinese).c_str(), FILE_ATTRIBUTE_HIDDEN);
        ASSERT_TRUE(MakeFile(m_folder / L"plain.h", "c"));
        ASSERT_TRUE(MakeFile(m_folder / L".dotfile.txt", "c"));
        ASSERT_TRUE(MakeFile(m_folder / L"gone.txt", "c"));
        // Names that the ordinary path rules would cut (trailing dots), made through the
        // extended form as another system or a network share could make them.
        m_dots = MakeFile(m_folder / L"...", "c") && MakeFile(m_folder / L"secret.", "c");
        if (m_dots)
            SetFileAttributesW(ExtendedPath(m_folder / L"secret.").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ASSERT_TRUE(MakeFile(m_folder / L"secret", "c"));
        CreateDirectoryW((m_folder / L"removed").c_str(), nullptr);
        ASSERT_TRUE(MakeFile(m_folder / L"removed\\inner.txt", "c"));
        std::wstring deep = m_folder / L"deep";
        CreateDirectoryW(deep.c_str(), nullptr);
        for (int i = 0; i < kDeepLevels; ++i) {
            deep += L"\\" + LevelName(i);
            ASSERT_TRUE(CreateDirectoryW(ExtendedPath(deep).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        }
        m_deepest = deep;
        ASSERT_GT(m_deepest.size(), static_cast<size_t>(MAX_PATH));
        ASSERT_TRUE(MakeFile(deep + L"\\end.txt", "c"));
        ASSERT_TRUE(MakeFile(deep + L"\\end.h", "c"));
        ASSERT_TRUE(MakeFile(deep + L"\\hidden.txt", "c"));
        SetFileAttributesW(ExtendedPath(deep + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

        ASSERT_TRUE(m_app.Started());
        m_pView = m_app.ActiveView();
        ASSERT_NE(nullptr, m_pView);
        Tree().m_bShowFiles = true;
        ShowRoot(*m_pView, m_folder.Path());
        ASSERT_TRUE(FirstRoot(Tree()));
    }

    CSylvanetDemoCtrl& Tree() { return m_pView->m_ctrlTree; }
    std::vector<std::wstring> Shown() { return ChildNames(Tree(), FirstRoot(Tree())); }

    // The child of `parent` in the tree with that name, or null.
    CComPtr<IShellItem> Child(IShellItem* parent, const std::wstring& name)
    {
        for (const CComPtr<IShellItem>& item : ChildItems(Tree().GetTreeControl(), parent)) {
            LPWSTR psz = nullptr;
            const bool match = SUCCEEDED(item->GetDisplayName(SIGDN_PARENTRELATIVEPARSING, &psz)) &&
                               lstrcmpiW(psz, name.c_str()) == 0;
            CoTaskMemFree(psz);
            if (match)
                return item;
        }
        return nullptr;
    }

    // Expands the chain of deep folders level by level; the names in the deepest one.
    std::vector<std::wstring> DeepestNames()
    {
        CComPtr<IShellItem> item = Child(FirstRoot(Tree()), L"deep");
        for (int i = 0; item && i < kDeepLevels; ++i) {
            Tree().GetTreeControl()->SetItemState(item, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
            PumpMessages();
            item = Child(item, LevelName(i));
            m_level = item ? i + 1 : i;
        }
        if (!item)
            return {};
        Tree().GetTreeControl()->SetItemState(item, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
        PumpMessages();
        return ChildNames(Tree(), item);
    }

    TempFolder m_folder{L"fs"};
    DemoApp m_app;
    CSylvanetDemoView* m_pView = nullptr;
    std::wstring m_deepest;
    bool m_dots = false;
    int m_level = 0;
};

struct Expect {
    std::wstring name;
    bool allFiles;    // shown under the all-files list
    bool masked;      // shown under "*.txt;*.cpp"
};

TEST_F(StressFileSystem, AwkwardNamesAreDecidedByTheFilterRules)
{
    const Expect expected[] = {
        {kChinese, true, true},          {kCyrillic, true, true}, {kHiddenChinese, false, false},
        {L"plain.h", true, false},       {L".dotfile.txt", false, false},   // a Unix dot-file reads as hidden
        {L"deep", true, true},           {L"removed", true, true},
    };
    std::vector<Expect> dots;
    if (m_dots)
        dots = {{L"...", false, false},   // a Unix dot-file too: it reads as hidden
                {L"secret.", false, false}, {L"secret", true, false}};
    for (int pass = 0; pass < 2; ++pass) {
        const bool masked = pass == 1;
        if (masked) {
            Tree().SetFilenameMasks("*.txt;*.cpp");
            Tree().PopulateTree();
            PumpMessages();
        }
        const std::vector<std::wstring> shown = Shown();
        for (const Expect& e : expected)
            EXPECT_EQ(masked ? e.masked : e.allFiles, Contains(shown, e.name))
                << Narrow(e.name) << (masked ? " under the masks" : " under all files");
        for (const Expect& e : dots)
            EXPECT_EQ(masked ? e.masked : e.allFiles, Contains(shown, e.name))
                << "\"" << Narrow(e.name) << "\" is decided by its own attributes and kind"
                << (masked ? " under the masks" : " under all files");
        // The shell may stop listing where paths pass MAX_PATH; the filter decides such items by
        // the same rules as any other.
        const std::vector<std::wstring> deepest = DeepestNames();
        CComPtr<IShellItemFilter> filter;
        filter.Attach(new CNameSpaceTreeControlFilter(&Tree()));
        auto decide = [&](const std::wstring& path) { return filter->IncludeItem(MakeFakeFileItem(path).p); };
        std::wstring level = m_folder / L"deep";
        for (int i = 0; i < kDeepLevels; ++i) {
            level += L"\\" + LevelName(i);
            EXPECT_EQ(S_OK, decide(level)) << "folder of " << level.size() << " characters";
        }
        EXPECT_EQ(S_OK, decide(m_deepest + L"\\end.txt"));
        EXPECT_EQ(masked ? S_FALSE : S_OK, decide(m_deepest + L"\\end.h"));
        EXPECT_EQ(S_FALSE, decide(m_deepest + L"\\hidden.txt"));
        if (Contains(deepest, L"end.txt") || Contains(deepest, L"end.h")) {
            EXPECT_TRUE(Contains(deepest, L"end.txt"));
            EXPECT_EQ(!masked, Contains(deepest, L"end.h"));
        }
        std::printf("stress: file system: %s: %zu items shown; the tree lists %d of %d deep levels (%zu "
                    "characters)%s\n",
                    masked ? "masks *.txt;*.cpp" : "all files", shown.size(), m_level, kDeepLevels, m_deepest.size(),
                    m_dots ? "" : ", names of dots refused by the system");
    }
}

namespace {

// The names in a folder on disk.
std::vector<std::wstring> NamesOnDisk(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &data))
        if (lstrcmpW(data.cFileName, L".") && lstrcmpW(data.cFileName, L".."))
            names.push_back(data.cFileName);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    return names;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    for (auto& name : names)
        CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Another program making, deleting and renaming files of 40 names in an expanded folder, a
// few thousand times a second: within three seconds of the disk going quiet the tree shows
// exactly what is on disk.
TEST_F(StressFileSystem, AChurnedFolderEndsAsOnDisk)
{
    const std::wstring folder = m_folder / L"churn";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(MakeFile(folder + L"\\first.txt", "c"));
    CComPtr<IShellItem> churn;
    for (int i = 0; i < 150 && !churn; ++i) {
        PumpMessages(20);
        churn = Child(FirstRoot(Tree()), L"churn");
    }
    ASSERT_TRUE(churn) << "the new folder shows";
    Tree().GetTreeControl()->SetItemState(churn, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    PumpMessages();
    std::atomic<int> changes{0};
    std::thread other([&] {
        StressRandom random(20270103);
        const ULONGLONG start = GetTickCount64();
        for (int step = 0; GetTickCount64() < start + 2000; ++step) {
            const std::wstring name = folder + L"\\c" + std::to_wstring(random.Below(40)) + L".txt";
            switch (random.Below(3)) {
            case 0:
                MakeFile(name, "c");
                break;
            case 1:
                DeleteFileW(name.c_str());
                break;
            default:
                MoveFileExW(name.c_str(), (folder + L"\\c" + std::to_wstring(random.Below(40)) + L".txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING);
                break;
            }
            ++changes;
            if (step % 3 == 0)
                Sleep(1);
        }
    });
    const ULONGLONG quiet = GetTickCount64() + 2000;
    while (GetTickCount64() < quiet)
        PumpMessages(20);
    other.join();
    Figures().churned += changes;
    const std::vector<std::wstring> onDisk = Sorted(NamesOnDisk(folder));
    std::vector<std::wstring> shown;
    for (int i = 0; i < 150 && (shown = Sorted(ChildNames(Tree(), churn))) != onDisk; ++i)
        PumpMessages(20);
    std::string diff;
    for (const auto& name : onDisk)
        if (std::find(shown.begin(), shown.end(), name) == shown.end())
            diff += " missing " + std::string(name.begin(), name.end());
    for (const auto& name : shown)
        if (std::find(onDisk.begin(), onDisk.end(), name) == onDisk.end())
            diff += " ghost " + std::string(name.begin(), name.end());
    EXPECT_TRUE(shown == onDisk) << changes << " changes:" << diff;
}

// Files deleted and folders removed while the tree shows them, then expanded and refreshed.
TEST_F(StressFileSystem, VanishedItemsExpandAndRefreshWithoutHarm)
{
    CComPtr<IShellItem> removed = Child(FirstRoot(Tree()), L"removed");
    CComPtr<IShellItem> deep = Child(FirstRoot(Tree()), L"deep");
    ASSERT_TRUE(removed);
    ASSERT_TRUE(deep);
    ASSERT_HRESULT_SUCCEEDED(Tree().SelectItem(removed, false));

    DeleteFileW((m_folder / L"gone.txt").c_str());
    DeleteFileW((m_folder / L"removed\\inner.txt").c_str());
    RemoveDirectoryW((m_folder / L"removed").c_str());
    RemoveTree(m_folder / L"deep");

    Tree().GetTreeControl()->SetItemState(removed, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    Tree().GetTreeControl()->SetItemState(deep, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    PumpMessages();
    m_app.Command(ID_VIEW_REFRESH);
    const std::vector<std::wstring> shown = Shown();
    EXPECT_FALSE(Contains(shown, L"gone.txt"));
    EXPECT_FALSE(Contains(shown, L"removed"));
    EXPECT_FALSE(Contains(shown, L"deep"));
    EXPECT_TRUE(Contains(shown, kChinese)) << "the rest of the folder is still shown";

    // The filter's own answer for items whose files are gone: unreadable attributes hide.
    CComPtr<IShellItemFilter> filter;
    filter.Attach(new CNameSpaceTreeControlFilter(&Tree()));
    EXPECT_EQ(S_FALSE, filter->IncludeItem(MakeFakeFileItem(m_folder / L"gone.txt").p));
    EXPECT_EQ(S_FALSE, filter->IncludeItem(MakeFakeFileItem(m_deepest + L"\\end.txt").p));
}

// A drive letter that does not exist: its root is shown (no kind to hide), anything below it
// is hidden, and selecting a path on it changes nothing.
TEST_F(StressFileSystem, DriveLetterThatDoesNotExist)
{
    wchar_t letter = 0;
    for (wchar_t c = L'Q'; c <= L'Y' && !letter; ++c) {
        wchar_t root[] = {c, L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
            letter = c;
    }
    ASSERT_NE(0, letter) << "every drive letter from Q to Y exists";
    const std::wstring root = std::wstring(1, letter) + L":\\";

    CComPtr<IShellItemFilter> filter;
    filter.Attach(new CNameSpaceTreeControlFilter(&Tree()));
    Tree().SetDriveTypesToHide(0x3F);
    EXPECT_EQ(S_OK, filter->IncludeItem(MakeFakeFileItem(root).p));
    EXPECT_EQ(S_FALSE, filter->IncludeItem(MakeFakeFileItem(root + L"folder\\file.txt").p));
    Tree().SetDriveTypesToHide(0);

    ASSERT_HRESULT_SUCCEEDED(Tree().SelectItem(Child(FirstRoot(Tree()), kChinese), false));
    const std::wstring selected = SelectedPath(Tree());
    EXPECT_TRUE(FAILED(Tree().SetSelectedPath((root + L"folder").c_str(), true)));
    EXPECT_EQ(selected, SelectedPath(Tree()));
    EXPECT_EQ(std::vector<std::wstring>{m_folder.Path()}, RootPaths(Tree()));
}

// A folder without read permission, made by locked.sh, which names its parent in
// SYLVANET_LOCKED_PARENT: "locked" (no permissions at all, holding "inside.txt" and the
// folder "inner") beside "open.txt". Skipped when run without it.
TEST(StressLockedFolder, AFolderWithoutReadPermissionIsShownEmptyAndDecidedByTheRules)
{
    wchar_t parent[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"SYLVANET_LOCKED_PARENT", parent, MAX_PATH))
        GTEST_SKIP() << "run by locked.sh";
    const std::wstring locked = std::wstring(parent) + L"\\locked";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((locked + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    ASSERT_EQ(INVALID_HANDLE_VALUE, search) << "the folder can be read: the test would show nothing";

    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* view = app.ActiveView();
    ASSERT_NE(nullptr, view);
    CSylvanetDemoCtrl& tree = view->m_ctrlTree;
    tree.m_bShowFiles = true;
    ShowRoot(*view, parent);
    CComPtr<IShellItem> root = FirstRoot(tree);
    ASSERT_TRUE(root);
    const std::vector<std::wstring> shown = ChildNames(tree, root);
    EXPECT_TRUE(Contains(shown, L"open.txt"));
    EXPECT_TRUE(Contains(shown, L"locked")) << "its own attributes can be read";

    // Expanding it, refreshing and selecting a path inside it change nothing and crash nothing.
    CComPtr<IShellItem> lockedItem;
    ASSERT_HRESULT_SUCCEEDED(SHCreateItemFromParsingName(locked.c_str(), nullptr, IID_PPV_ARGS(&lockedItem)));
    tree.GetTreeControl()->SetItemState(lockedItem, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    PumpMessages();
    EXPECT_TRUE(ChildNames(tree, lockedItem).empty());
    app.Command(ID_VIEW_REFRESH);
    PumpMessages();
    EXPECT_EQ(shown, ChildNames(tree, FirstRoot(tree)));
    const std::vector<std::wstring> roots = RootPaths(tree);
    tree.SetSelectedPath((locked + L"\\inner").c_str(), true);
    PumpMessages();
    EXPECT_EQ(roots, RootPaths(tree));

    // The filter: what cannot be read inside is hidden, and a mask's search there finds nothing.
    CComPtr<IShellItemFilter> filter;
    filter.Attach(new CNameSpaceTreeControlFilter(&tree));
    EXPECT_EQ(S_OK, filter->IncludeItem(MakeFakeFileItem(locked).p));
    EXPECT_EQ(S_FALSE, filter->IncludeItem(MakeFakeFileItem(locked + L"\\inside.txt").p));
    tree.SetFilenameMasks("*.txt");
    EXPECT_TRUE(tree.IncludeFile((std::wstring(parent) + L"\\open.txt").c_str()));
    EXPECT_FALSE(tree.IncludeFile((locked + L"\\inside.txt").c_str()));
    Figures().paths += 5;  // the locked folder, its file, its folder, and the two decided by masks
    Figures().windows += 1;
    std::printf("stress: file system: a folder without read permission: shown, %zu children, no crash\n",
                ChildNames(tree, lockedItem).size());
}

} // namespace
