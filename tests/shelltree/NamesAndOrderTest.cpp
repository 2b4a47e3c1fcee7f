// Names, paths and order made from the enumeration's own data, against the shell's own answers
// for the same items: GetDisplayNameOf(SHGDN_INFOLDER | SHGDN_NORMAL) with the "hide extensions"
// setting off and on, GetDisplayNameOf(SHGDN_FORPARSING), and StrCmpLogicalW's order, over a
// folder of many kinds of names.
#include "model/Names.h"
#include "ShellTreeFixtures.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <algorithm>
#include <iterator>

namespace {

// HKEY_CURRENT_USER is the hive it is opened under each time; HideExtensionsSetting reads, writes
// and restores the HideFileExt value here.
const wchar_t kAdvanced[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

// Types registered for the test: extension, ProgID (null: none) and a value on the ProgID.
struct TestType {
    // Hive whose Software\Classes takes the type. The shell sees the machine's and the user's
    // classes merged, so the one HKEY_CURRENT_USER row tests a per-user type. The other rows need
    // the right to write under HKEY_LOCAL_MACHINE; without it registerType's first assertion
    // fails.
    HKEY root;
    const wchar_t* extension;
    const wchar_t* progId;
    // Null writes no value. It has an effect only on a row whose ProgID key is really made, since
    // registerType returns earlier for the others.
    const wchar_t* flag;
};
// Each row is a different case: an extension hidden whatever the setting, one shown whatever the
// setting, a ProgID with no flag, an extension with no ProgID, one naming a ProgID that has no
// key, and a type of the user's own. registerType recognises the unregistered ProgID by its text,
// so the two spellings must change together.
const TestType kTypes[] = {
    {HKEY_LOCAL_MACHINE, L".sylvnever", L"Sylvanet.Never", L"NeverShowExt"},
    {HKEY_LOCAL_MACHINE, L".sylvalways", L"Sylvanet.Always", L"AlwaysShowExt"},
    {HKEY_LOCAL_MACHINE, L".sylvknown", L"Sylvanet.Known", nullptr},
    {HKEY_LOCAL_MACHINE, L".sylvbare", nullptr, nullptr},
    {HKEY_LOCAL_MACHINE, L".sylvlost", L"Sylvanet.Unregistered", nullptr},
    {HKEY_CURRENT_USER, L".sylvuser", L"Sylvanet.User", L"NeverShowExt"},
};

// Names of many kinds; a trailing '\' makes a folder. Trailing dots and blanks are made
// through the extended path form, which keeps them.
const wchar_t* const kNames[] = {
    L"plain", L"notes.txt", L"NOTES2.TXT", L"archive.tar.gz", L"report.sylvnever", L"REPORT2.SYLVNEVER",
    L"always.sylvalways", L"known.sylvknown", L"bare.sylvbare", L"lost.sylvlost", L"user.sylvuser",
    L"twice.sylvknown.sylvnever", L"dots..sylvknown", L".sylvnever", L".hiddenish", L"a. sylvnever",
    L"a.sylv never", L"unknown.zqx", L"link.lnk", L"page.url", L"setup.ini", L"trailing.", L"trailing.sylvnever.",
    L"blank.txt ", L"blank ", L"\u00e9t\u00e9.sylvnever", L"\u4e2d\u6587.txt", L"\u03a9mega.sylvknown",
    L"folder.sylvnever\\", L"Folder.txt\\", L"dotted.folder\\", L"\u65e5\u672c\\",
    L"a10", L"a2", L"A3", L"a-b", L"ab", L"a_b", L"a b", L"a'c", L"co-op", L"coop", L"cop", L"ecole",
    L"\u00c9cole", L"zeta", L"Zeta2", L"~tilde", L"!bang", L"#hash", L"[bracket", L"1", L"10", L"9",
    L"x.a", L"x-.txt", L"x_.txt", L"x", L"\u00df", L"ss", L"\u00e6", L"ae", L"\u0416", L"\u4e2d\u6587",
    L"file1", L"file10", L"file2", L"File3", L"file 4", L"v1.10", L"v1.9", L"x01", L"x001", L"x1a", L"n10\\", L"n9\\",
};

// Pieces joined in pairs into more names, so that punctuation, case and letters meet in
// every order.
const wchar_t* const kPieces[] = {L"a", L"B", L"-", L"_", L"'", L" x", L".", L"0", L"9", L"\u00e4",
                                  L"\u00c4", L"\u03a9", L"\u4e2d", L"~", L"(", L"+", L"z"};

// Writes the extension key first, then the ProgID key it points to, where the row asks for one.
// unregisterType undoes both from the same row.
void registerType(const TestType& type)
{
    HKEY key = nullptr;
    const std::wstring extension = std::wstring(L"Software\\Classes\\") + type.extension;
    // An existing key is opened rather than refused, so keys left by an interrupted run do not
    // fail the next one.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(type.root, extension.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &key, nullptr));
    // The null value name means the key's default value, which is where an extension names its
    // ProgID. The size is in bytes and counts the terminator: "Sylvanet.Never" has 14 characters,
    // so (14 + 1) * 2 = 30.
    if (type.progId)
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(type.progId),
                       static_cast<DWORD>((wcslen(type.progId) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // The extension key is closed before this point because the same variable takes the ProgID's
    // handle below. Leaving here for the unregistered ProgID is what makes its extension point at
    // nothing.
    if (!type.progId || !wcscmp(type.progId, L"Sylvanet.Unregistered"))
        return;
    const std::wstring progId = std::wstring(L"Software\\Classes\\") + type.progId;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(type.root, progId.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    if (type.flag)
        RegSetValueExW(key, type.flag, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    RegCloseKey(key);
}

// Results are ignored on purpose: the unregistered ProgID has no key to delete, and the remaining
// deletions must go on whatever one of them returns.
void unregisterType(const TestType& type)
{
    RegDeleteTreeW(type.root, (std::wstring(L"Software\\Classes\\") + type.extension).c_str());
    if (type.progId)
        RegDeleteTreeW(type.root, (std::wstring(L"Software\\Classes\\") + type.progId).c_str());
}

// Sets "hide extensions" for the test's life and puts the user's own value back after it.
class HideExtensionsSetting {
public:
    // Only reads, so the object must exist before the first set(); otherwise the test's value
    // would be saved as the user's. A missing value, or one that is not a DWORD, leaves `had`
    // false.
    HideExtensionsSetting()
    {
        DWORD size = sizeof(saved);
        had = RegGetValueW(HKEY_CURRENT_USER, kAdvanced, L"HideFileExt", RRF_RT_REG_DWORD, nullptr, &saved,
                           &size) == ERROR_SUCCESS;
    }
    // Runs when the test body ends, also after a failed ASSERT, and so before TearDown. A value
    // that was absent is deleted rather than written as 0, so that its absence is restored too.
    ~HideExtensionsSetting()
    {
        if (had)
            set(saved != 0);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kAdvanced, L"HideFileExt");
    }
    // Changes the registry and notifies nobody. The tests call bind() afterwards so that a newly
    // bound folder answers with the new setting.
    void set(bool hide)
    {
        const DWORD value = hide ? 1 : 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, kAdvanced, L"HideFileExt", REG_DWORD, &value, sizeof(value));
    }

private:
    bool had = false;
    DWORD saved = 0;
};

// Makes text printable in failure messages and in the joined order strings. One UTF-16 unit takes
// at most 3 bytes in UTF-8, so a name from shellName, at most 259 units, needs 259 * 3 + 1 = 778
// of the 1040 bytes.
std::string utf8(const std::wstring& text)
{
    char bytes[MAX_PATH * 4] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof(bytes), nullptr, nullptr);
    return bytes;
}

// Asks the folder for one form of a child's name. If the folder refuses, the text stays
// "(failed)", which then shows up in the comparison as a mismatch. StrRetToBufW also frees the
// string the STRRET may carry, so nothing is left to release here.
std::wstring shellName(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF form)
{
    STRRET name = {};
    wchar_t text[MAX_PATH] = L"(failed)";
    if (SUCCEEDED(folder->GetDisplayNameOf(child, form, &name)))
        StrRetToBufW(&name, child, text, ARRAYSIZE(text));
    return text;
}

// An enumerated ID with its file name (the in-folder parsing name: the ID's file-system data
// holds the name only as the ANSI code page can spell it) and its file attributes.
struct Child {
    // Allocated by the enumerator and freed by NamesAndOrder::release(). Copying a Child copies
    // just the pointer, so the sorted copies in the tests are usable until the next bind() or
    // release().
    PITEMID_CHILD id;
    std::wstring fileName;
    // The tests read only its attributes, through isFolder().
    WIN32_FIND_DATAW data;
};

// Each test starts with the types registered, the files made and the folder bound, in that order,
// so that the shell meets the types before it is asked for a name. A test that changes the "hide
// extensions" setting must call bind() again, which replaces both `folder` and `children`.
class NamesAndOrder : public testing::Test {
protected:
    void SetUp() override
    {
        for (const TestType& type : kTypes)
            registerType(type);
        for (const wchar_t* name : kNames)
            add(name);
        for (const wchar_t* first : kPieces)
            for (const wchar_t* second : kPieces)
                add(std::wstring(L"p") + first + second);
        bind();
    }
    void TearDown() override
    {
        // The folder and its IDs go first, so that the fixture holds nothing of the directory when
        // it is deleted.
        release();
        RemoveTree(tree.path());
        for (const TestType& type : kTypes)
            unregisterType(type);
    }

    void add(const std::wstring& name)
    {
        const std::wstring path = ExtendedPath(tree.path(name));
        // "Folder.txt\" therefore becomes a directory called Folder.txt: the backslash serves as
        // the mark and is cut off before the call.
        if (path.back() == L'\\') {
            ASSERT_TRUE(CreateDirectoryW(path.substr(0, path.size() - 1).c_str(), nullptr)) << utf8(name);
            return;
        }
        // Pairs that differ in case alone name one file: the second opens the first.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << utf8(name);
        CloseHandle(file);
    }

    // The folder bound afresh, so that the shell reads the setting again; its children with
    // the file-system data of each ID.
    void bind()
    {
        // SetUp has already bound once when a test calls this again. Without the release the new
        // children would be appended to the old ones and compared twice.
        release();
        ComRef<IShellItem> item = tree.item();
        ASSERT_TRUE(item);
        ASSERT_EQ(S_OK, item->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(folder.put())));
        ComRef<IEnumIDList> list;
        ASSERT_EQ(S_OK, folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                            list.put()));
        PITEMID_CHILD id = nullptr;
        // Next gives S_FALSE at the end, which stops the loop. Ownership of each ID passes to the
        // Child made from it.
        while (list->Next(1, &id, nullptr) == S_OK) {
            Child child = {id, shellName(folder.get(), id, SHGDN_INFOLDER | SHGDN_FORPARSING), {}};
            ASSERT_EQ(S_OK, SHGetDataFromIDListW(folder.get(), id, SHGDFIL_FINDDATA, &child.data,
                                                 sizeof(child.data)));
            children.push_back(child);
        }
        // Keeps a short or empty enumeration from letting the comparisons pass on too little. It
        // is a lower bound because pairs that share a file make the exact total smaller than the
        // number of names added.
        ASSERT_GE(children.size(), std::size(kNames));
    }
    void release()
    {
        // The IDs are plain pointers, so clearing the vector alone would leak them.
        for (Child& child : children)
            ILFree(child.id);
        children.clear();
        folder.reset();
    }

    // Our control in `parent`, showing the folder expanded through `filter`.
    void showTree(HWND parent, IShellItemFilter* filter, ComRef<INameSpaceTreeControl>& control)
    {
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(control.put())));
        RECT rect = {0, 0, 400, 500};
        ASSERT_EQ(S_OK, control->Initialize(parent, &rect, NSTCS_HASEXPANDOS));
        // Hidden items are not requested here, though bind() does request them.
        ASSERT_EQ(S_OK, control->AppendRoot(tree.item().get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                            NSTCRS_EXPANDED, filter));
    }

    // Goes by the attributes, since "folder.sylvnever" and "Folder.txt" look like files by name.
    static bool isFolder(const Child& child) { return (child.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

    TempTree tree;
    ComRef<IShellFolder> folder;
    std::vector<Child> children;
};

// Mismatches are gathered into one string for each setting, so a single run lists every differing
// name rather than stopping at the first.
TEST_F(NamesAndOrder, NamesAreTheShellsWithExtensionsShownAndHidden)
{
    HideExtensionsSetting setting;
    for (const bool hide : {false, true}) {
        setting.set(hide);
        bind();
        // Made anew after the setting is written, so nothing learned in the first round carries
        // into the second.
        shelltree::FileNames names;
        std::string wrong;
        for (const Child& child : children) {
            const std::wstring expected = shellName(folder.get(), child.id, SHGDN_INFOLDER | SHGDN_NORMAL);
            const std::wstring made = names.displayName(child.fileName.c_str(), isFolder(child));
            if (made != expected)
                wrong += "\n  [" + utf8(child.fileName) + "]: shell [" + utf8(expected) + "], ours [" +
                         utf8(made) + "]";
        }
        EXPECT_EQ("", wrong) << "hide extensions " << (hide ? "on" : "off");
    }
}

// Records the file-system path each offered item gives.
class PathFilter final : public IShellItemFilter {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(PathFilter, IShellItemFilter), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    // Only counts. The filter lives on the test's stack, so reaching zero must not delete it.
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP IncludeItem(IShellItem* psi) override
    {
        paths.push_back(nameOf(psi, SIGDN_FILESYSPATH));
        return S_OK;
    }
    IFACEMETHODIMP GetEnumFlagsForItem(IShellItem*, SHCONTF*) override { return E_NOTIMPL; }

    LONG refs = 1;
    std::vector<std::wstring> paths;
};

// The paths made from a folder's path and the file names are the shell's, in a folder and in
// a drive root; the filter is given the same.
TEST_F(NamesAndOrder, PathsAreTheShells)
{
    const std::wstring folderPath = nameOf(tree.item().get(), SIGDN_FILESYSPATH);
    std::vector<std::wstring> expected;
    std::string wrong;
    for (const Child& child : children) {
        // Kept for the second half of the test, where the control's filter must have been given
        // exactly these paths.
        expected.push_back(shellName(folder.get(), child.id, SHGDN_FORPARSING));
        const std::wstring made = shelltree::childPath(folderPath, child.fileName);
        if (made != expected.back())
            wrong += "\n  shell [" + utf8(expected.back()) + "], ours [" + utf8(made) + "]";
    }
    EXPECT_EQ("", wrong);

    ComRef<IShellItem> drive;
    ComRef<IShellFolder> driveFolder;
    ComRef<IEnumIDList> list;
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(L"C:\\", nullptr, IID_PPV_ARGS(drive.put())));
    ASSERT_EQ(S_OK, drive->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(driveFolder.put())));
    ASSERT_EQ(S_OK, driveFolder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, list.put()));
    PITEMID_CHILD id = nullptr;
    int compared = 0;
    while (list->Next(1, &id, nullptr) == S_OK) {
        const std::wstring name = shellName(driveFolder.get(), id, SHGDN_INFOLDER | SHGDN_FORPARSING);
        // The drive's path already ends in a backslash, unlike the folder's above: "C:\" and "x"
        // must give "C:\x", with no second separator.
        EXPECT_EQ(shellName(driveFolder.get(), id, SHGDN_FORPARSING), shelltree::childPath(L"C:\\", name));
        ILFree(id);
        ++compared;
    }
    // An empty listing would otherwise pass without a single path being compared.
    EXPECT_GT(compared, 0);

    ParentWindow parent;
    // Declared before the control, so it is destroyed after it and the control's reference never
    // outlives the filter.
    PathFilter filter;
    ComRef<INameSpaceTreeControl> control;
    ASSERT_NO_FATAL_FAILURE(showTree(parent.get(), &filter, control));
    // No messages are pumped before this, so the test needs the filter to have been offered every
    // child by the time AppendRoot returns.
    control->RemoveAllRoots();
    // Both lists are sorted because only which paths were offered matters here; the order has its
    // own tests.
    std::sort(expected.begin(), expected.end());
    std::sort(filter.paths.begin(), filter.paths.end());
    EXPECT_EQ(expected, filter.paths);
}

// The control itself shows the shell's names with the extensions hidden, in Windows' order:
// folders first, then the file names as StrCmpLogicalW orders them.
TEST_F(NamesAndOrder, TheTreeShowsTheShellsNamesInWindowsOrder)
{
    HideExtensionsSetting setting;
    setting.set(true);
    bind();
    std::vector<Child> shells = children;
    std::stable_sort(shells.begin(), shells.end(), [](const Child& a, const Child& b) {
        if (isFolder(a) != isFolder(b))
            return isFolder(a);
        return StrCmpLogicalW(a.fileName.c_str(), b.fileName.c_str()) < 0;
    });
    std::string expected;
    for (const Child& child : shells)
        expected += utf8(shellName(folder.get(), child.id, SHGDN_INFOLDER | SHGDN_NORMAL)) + "|";

    ParentWindow parent;
    ComRef<INameSpaceTreeControl> control;
    ASSERT_NO_FATAL_FAILURE(showTree(parent.get(), nullptr, control));
    PumpMessages();
    HWND view = treeOf(control.get());
    std::string shown;
    for (const std::wstring& text : treeTexts(view, TreeView_GetRoot(view)))
        shown += utf8(text) + "|";
    EXPECT_EQ(expected, shown);
    control->RemoveAllRoots();
}

} // namespace
