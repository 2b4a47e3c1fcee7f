// The item filter's decisions on real files, folders and drive roots under
// Wine: attributes, drive kinds, the all-files shortcut and its overrides.
#include "ControlTestSupport.h"
#include "FakeShellItem.h"
#include <shlobj.h>

namespace {

const DWORD kHidden = FILE_ATTRIBUTE_HIDDEN, kSystem = FILE_ATTRIBUTE_SYSTEM, kReadOnly = FILE_ATTRIBUTE_READONLY;

// A path the shell cannot parse gives a null item, since the HRESULT is not passed on. Tests that
// depend on the item assert on item.p.
CComPtr<IShellItem> RealItem(const std::wstring& path)
{
    CComPtr<IShellItem> item;
    SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item));
    return item;
}

// S_FALSE is itself a success code, so SUCCEEDED would take a hidden item for a shown one. The
// values are compared exactly, and the words make a failed expectation readable.
const char* Shown(HRESULT hr)
{
    return hr == S_OK ? "shown" : hr == S_FALSE ? "hidden" : "failed";
}

// Counts what IncludeItem consults, and lets a test decide folders.
class CCountingSylvanet : public CSylvanet {
public:
    int nFolderCalls = 0, nFileCalls = 0;
    // False forces a no. True forces nothing: the base class still decides, so a folder it rejects
    // stays rejected.
    bool bFolderAnswer = true;
    bool IncludeFolder(LPCWSTR pszPath, DWORD dwAttributes) override
    {
        // Counted before the answer is worked out, so a call that bFolderAnswer cuts short is
        // counted too.
        ++nFolderCalls;
        return bFolderAnswer && CSylvanet::IncludeFolder(pszPath, dwAttributes);
    }
    bool IncludeFile(LPCWSTR pszPath) override
    {
        ++nFileCalls;
        return CSylvanet::IncludeFile(pszPath);
    }
};

} // namespace

// The default masks are tested by bits. A read-only file (0x1) shares none with hidden (0x2) or
// system (0x4), so it is shown, and files and folders get the same answers.
TEST(ItemFilter, DefaultsHideHiddenAndSystemEntries)
{
    TempFolder dir;
    struct Case {
        std::wstring path;
        const char* expected;
    } cases[] = {
        {dir.File(L"plain.txt"), "shown"},
        {dir.File(L"hidden.txt", kHidden), "hidden"},
        {dir.File(L"system.txt", kSystem), "hidden"},
        {dir.File(L"readonly.txt", kReadOnly), "shown"},
        {dir.File(L"archive.txt", FILE_ATTRIBUTE_ARCHIVE), "shown"},
        {dir.File(L".dotfile"), "hidden"},   // a Unix dot-file reads back as hidden
        {dir.Folder(L"plain"), "shown"},
        {dir.Folder(L"hiddendir", kHidden), "hidden"},
        {dir.Folder(L"systemdir", kSystem), "hidden"},
        {dir.Folder(L"readonlydir", kReadOnly), "shown"},
    };
    CSylvanet ctrl;
    for (const Case& c : cases) {
        auto item = RealItem(c.path);
        // A null item is answered with S_OK, so without this stop a failed parse would pass as
        // "shown".
        ASSERT_NE(nullptr, item.p);
        EXPECT_STREQ(c.expected, Shown(ctrl.IncludeItem(item.p))) << CW2A(c.path.c_str());
    }
}

// One control and the same three items serve the whole test, so a changed answer can come only
// from the mask set just before it.
TEST(ItemFilter, AttributeMasksAreBitwiseAndReadAtEachCall)
{
    TempFolder dir;
    auto readonlyFile = RealItem(dir.File(L"r.txt", kReadOnly));
    auto systemDir = RealItem(dir.Folder(L"s", kSystem));
    auto hiddenFile = RealItem(dir.File(L"h.txt", kHidden));
    CSylvanet ctrl;
    EXPECT_EQ(S_OK, ctrl.IncludeItem(readonlyFile.p));
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(systemDir.p));
    ctrl.SetFileAttributesToHide(kReadOnly);
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(readonlyFile.p));
    // The new mask replaces the old one rather than adding to it: hidden (0x2) against read-only
    // (0x1) leaves no common bit.
    EXPECT_EQ(S_OK, ctrl.IncludeItem(hiddenFile.p));
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(systemDir.p)) << "the file mask does not decide folders";
    ctrl.SetFolderAttributesToHide(kReadOnly);
    // The folder carries system (0x4) and directory (0x10), and neither meets the new folder mask
    // of 0x1.
    EXPECT_EQ(S_OK, ctrl.IncludeItem(systemDir.p));
    EXPECT_EQ(kReadOnly, ctrl.GetFolderAttributesToHide());
    EXPECT_EQ(kReadOnly, ctrl.GetFileAttributesToHide());
    ctrl.SetFileAttributesToHide(0);
    EXPECT_EQ(S_OK, ctrl.IncludeItem(readonlyFile.p));
}

TEST(ItemFilter, ItemsWithoutAFileSystemPathAreAlwaysShown)
{
    CSylvanet ctrl;
    // Attributes, drive kinds and names are all set to hide as much as they can, so S_OK below
    // shows that none of them was applied.
    ctrl.SetFileAttributesToHide(0xFFFFFFFF);
    ctrl.SetFolderAttributesToHide(0xFFFFFFFF);
    ctrl.SetDriveTypesToHide(0x3F);
    ctrl.SetFilenameMasks("");
    auto fake = MakeFakeVirtualItem(L"::{virtual}");
    EXPECT_EQ(S_OK, ctrl.IncludeItem(fake.p));
    CComPtr<IShellItem> computer;
    ASSERT_EQ(S_OK, SHCreateItemInKnownFolder(FOLDERID_ComputerFolder, 0, nullptr, IID_PPV_ARGS(&computer)));
    EXPECT_EQ(S_OK, ctrl.IncludeItem(computer.p));
    EXPECT_EQ(S_OK, ctrl.IncludeItem(nullptr));
}

TEST(ItemFilter, VanishedAndUnreadableEntriesAreHidden)
{
    TempFolder dir;
    std::wstring path = dir.File(L"gone.txt");
    auto item = RealItem(path);
    // The item is made while the file exists and then outlives it, so the filter gets a valid path
    // whose attributes can no longer be read.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    CSylvanet ctrl;
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(item.p));
    // With the default list the name search is skipped and the unreadable attributes decide. This
    // list brings the masks in, and the name still fits *.txt, so a decision by name alone would
    // show the file.
    ctrl.SetFilenameMasks("*.txt");
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(item.p));
    EXPECT_FALSE(ctrl.IncludeFile(path.c_str()));
}

TEST(ItemFilter, PathsLongerThanMaxPathAreDecidedLikeOthers)
{
    TempFolder dir;
    std::wstring folder = dir.Path();
    // MAX_PATH is 260, so the loop ends at 280 characters or more. Each pass adds 28 while i has
    // one digit. The levels are made one by one because CreateDirectoryW creates just the last
    // part of a path.
    for (int i = 0; folder.size() < MAX_PATH + 20; ++i) {
        folder += L"\\a-rather-long-folder-name-" + std::to_wstring(i);
        ASSERT_TRUE(CreateDirectoryW(ExtendedPath(folder).c_str(), nullptr));
    }
    std::wstring file = folder + L"\\deep.cpp", hidden = folder + L"\\deep-hidden.cpp";
    for (const std::wstring& path : {file, hidden}) {
        HANDLE h = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    SetFileAttributesW(ExtendedPath(hidden).c_str(), kHidden);

    CSylvanet ctrl;
    // The item gets the plain path, while the setup calls above use ExtendedPath, so coping with
    // the length is left to the filter. The temporary item lives until the call has returned.
    EXPECT_EQ(S_OK, ctrl.IncludeItem(MakeFakeFileItem(file).p));
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(MakeFakeFileItem(hidden).p));
    EXPECT_EQ(S_OK, ctrl.IncludeItem(MakeFakeFileItem(folder).p));
    ctrl.SetFilenameMasks("*.h,*.cpp");
    EXPECT_EQ(S_OK, ctrl.IncludeItem(MakeFakeFileItem(file).p));
    // The name fits *.cpp but no such file was created, so a long path must still be looked up on
    // disk.
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(MakeFakeFileItem(folder + L"\\missing.cpp").p));
    ctrl.SetFilenameMasks("*.txt");
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(MakeFakeFileItem(file).p));
}

TEST(ItemFilter, DriveRootsTest)
{
    struct Case {
        const wchar_t* path;
        bool expected;
    } cases[] = {
        {L"C:\\", true}, {L"r:\\", true}, {L"?:\\", true}, {L"C:", false}, {L"C:\\Windows", false},
        {L"C:/", false}, {L"C:\\\\", false}, {L"", false}, {nullptr, false}, {L"\\\\", false},
    };
    CSylvanet ctrl;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ctrl.IsDrive(c.path)) << (c.path ? CW2A(c.path).m_psz : "null");
}

TEST(ItemFilter, DriveRootsGoByKindAlone)
{
    // C: fixed, R: removable, D: CD-ROM, N: network, M: RAM disk; Q: does not exist.
    const wchar_t* drives[] = {L"C:\\", L"R:\\", L"D:\\", L"N:\\", L"M:\\", L"Q:\\"};
    // Runs parallel to drives: entry i is the kind expected of drive i, so both arrays must change
    // together.
    const UINT kinds[] = {DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_CDROM, DRIVE_REMOTE, DRIVE_RAMDISK, DRIVE_NO_ROOT_DIR};
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(kinds[i], GetDriveTypeW(drives[i])) << "the test prefix declares drive " << CW2A(drives[i]);
    // Q: has no readable attributes, which would hide an ordinary path. The cases below still
    // expect it shown, so the kind must be decided before attributes are read.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"Q:\\"));

    struct Case {
        // Each set bit hides one kind: DRIVE_TYPE_CDROM takes D out of CRDNMQ and leaves CRNMQ.
        // 0x08 matches none of these drives, and 0x3F leaves just Q.
        DWORD hide;
        const char* shown;   // letters of the drives shown
    } cases[] = {
        {0, "CRDNMQ"}, {0x08, "CRDNMQ"}, {DRIVE_TYPE_CDROM, "CRNMQ"}, {DRIVE_TYPE_REMOVABLE, "CDNMQ"},
        {DRIVE_TYPE_FIXED, "RDNMQ"}, {DRIVE_TYPE_REMOTE, "CRDMQ"}, {DRIVE_TYPE_RAMDISK, "CRDNQ"}, {0x3F, "Q"},
    };
    for (const Case& c : cases) {
        CSylvanet ctrl;
        ctrl.SetDriveTypesToHide(c.hide);
        // Even a hide-everything attribute mask leaves drive roots to their kind.
        ctrl.SetFolderAttributesToHide(0xFFFFFFFF);
        std::string shown;
        // Letters are added in the order of drives, so the expected strings must keep the order C,
        // R, D, N, M, Q.
        for (const wchar_t* drive : drives) {
            if (ctrl.IncludeItem(MakeFakeFileItem(drive).p) == S_OK)
                shown += static_cast<char>(drive[0]);
        }
        EXPECT_EQ(c.shown, shown) << "hide 0x" << std::hex << c.hide;
    }
    CSylvanet ctrl;
    ctrl.SetDriveTypesToHide(0x3F);
    EXPECT_EQ(S_OK, ctrl.IncludeItem(MakeFakeFileItem(L"?:\\").p)) << "a kind without a bit";
    // An item made by the shell itself must get the same answer as the fake roots above.
    auto realCdrom = RealItem(L"D:\\");
    ASSERT_NE(nullptr, realCdrom.p);
    EXPECT_EQ(S_FALSE, ctrl.IncludeItem(realCdrom.p));
}

TEST(ItemFilter, OnlyTheSingleAllFilesMaskTakesTheShortcut)
{
    TempFolder dir;
    auto file = RealItem(dir.File(L"ordinary.txt"));
    auto folder = RealItem(dir.Folder(L"sub"));
    auto hiddenFolder = RealItem(dir.Folder(L"hid", kHidden));
    struct Case {
        const char* masks;
        const char* fileShown;
        // Zero means the shortcut answered without asking IncludeFile. "*" and "*.*,*.*" let the
        // same file through, but by a real search, so they count 1.
        int fileCalls;
        const char* folderShown;
        int folderCalls;
    } cases[] = {
        {"*.*", "shown", 0, "shown", 0},
        {"*", "shown", 1, "shown", 1},
        {"*.*,*.*", "shown", 1, "shown", 1},
        {"", "hidden", 1, "shown", 1},
        {"*.cpp", "hidden", 1, "shown", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masks);
        CCountingSylvanet ctrl;
        ctrl.SetFilenameMasks(c.masks);
        EXPECT_STREQ(c.fileShown, Shown(ctrl.IncludeItem(file.p)));
        EXPECT_STREQ(c.folderShown, Shown(ctrl.IncludeItem(folder.p)));
        // Hidden even under "*.*", so the attribute test comes before the shortcut. The call also
        // adds nothing to nFolderCalls, which is checked next.
        EXPECT_STREQ("hidden", Shown(ctrl.IncludeItem(hiddenFolder.p)));
        EXPECT_EQ(c.fileCalls, ctrl.nFileCalls);
        EXPECT_EQ(c.folderCalls, ctrl.nFolderCalls) << "IncludeFolder is asked only past the attribute test";
        // The override decides folders under any list but the all-files one.
        ctrl.bFolderAnswer = false;
        // This call may raise nFolderCalls again, so it has to follow the count check. Under "*.*"
        // the expected count is 0 and the folder stays shown; under the other lists the override
        // hides it.
        EXPECT_STREQ(c.folderCalls ? "hidden" : "shown", Shown(ctrl.IncludeItem(folder.p)));
    }
    CSylvanet plain;
    // The answer comes from the attributes handed in, and a failed attribute read counts as a no.
    EXPECT_FALSE(plain.IncludeFolder(L"Z:\\x", INVALID_FILE_ATTRIBUTES));
    EXPECT_FALSE(plain.IncludeFolder(L"Z:\\x", FILE_ATTRIBUTE_DIRECTORY | kHidden));
    EXPECT_TRUE(plain.IncludeFolder(L"Z:\\x", FILE_ATTRIBUTE_DIRECTORY | kReadOnly));
    // Starts with a non-zero value so that a write to the flags would be noticed.
    SHCONTF flags = SHCONTF_NAVIGATION_ENUM;
    EXPECT_EQ(E_NOTIMPL, plain.GetEnumFlagsForItem(file.p, &flags));
    EXPECT_EQ(static_cast<SHCONTF>(SHCONTF_NAVIGATION_ENUM), flags) << "the flags are left as they were";
}

// A decision that throws gets the filter's no-owner answers, as a throwing event hook does:
// the item is shown.
TEST(ItemFilter, ThrowingOverrideIsContainedAtTheFilter)
{
    TempFolder dir;
    auto file = RealItem(dir.File(L"a.cpp"));
    struct CThrowing : CSylvanet {
        // Picks what is thrown and where: 0 an MFC exception and 1 a standard one, both from
        // IncludeFile, and 2 a plain int from IncludeItem before the base class runs.
        int kind = 0;
        bool IncludeFile(LPCWSTR) override
        {
            if (kind == 0)
                AfxThrowMemoryException();
            throw std::runtime_error("override");
        }
        HRESULT IncludeItem(IShellItem* psi) override
        {
            if (kind == 2)
                throw 2;
            return CSylvanet::IncludeItem(psi);
        }
        HRESULT GetEnumFlagsForItem(IShellItem*, SHCONTF*) override { throw 3; }
    } ctrl;
    // Needed to reach IncludeFile at all: under the default "*.*" the shortcut would skip it, and
    // kinds 0 and 1 would throw nothing.
    ctrl.SetFilenameMasks("*.cpp");
    auto* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(&ctrl);
    for (int kind : {0, 1, 2}) {
        ctrl.kind = kind;
        EXPECT_EQ(S_OK, pFilter->IncludeItem(file.p)) << kind;
    }
    SHCONTF flags = 0;
    EXPECT_EQ(E_NOTIMPL, pFilter->GetEnumFlagsForItem(file.p, &flags));
    // The filter starts with one reference, so zero here shows that the calls that threw left none
    // behind.
    EXPECT_EQ(0u, pFilter->Release());
}
