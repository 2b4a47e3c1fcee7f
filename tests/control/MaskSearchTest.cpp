// The filename masks answer as the file system is at each question: the searches that the
// filter's files share never hide a file that a search made at that moment finds.
#include "ControlTestSupport.h"
#include "FakeShellItem.h"

namespace {

const char* Shown(HRESULT hr)
{
    return hr == S_OK ? "shown" : hr == S_FALSE ? "hidden" : "failed";
}

// The filter of one rebuild, asked about items by path as the shell control asks it.
class Rebuild {
public:
    explicit Rebuild(CSylvanet& ctrl) : m_pFilter(new CNameSpaceTreeControlFilter(&ctrl)) {}
    ~Rebuild() { m_pFilter->Release(); }
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    const char* Decide(const std::wstring& path) { return Shown(m_pFilter->IncludeItem(MakeFakeFileItem(path).p)); }

private:
    CNameSpaceTreeControlFilter* m_pFilter;
};

FILETIME WriteTime(const std::wstring& folder)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SetWriteTime(const std::wstring& folder, const FILETIME& ft)
{
    HANDLE h = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool bSet = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(h);
    return bSet;
}

} // namespace

// Copy and sync tools put a folder's write time back after they add to it. A file created,
// or renamed in, after the folder's searches were read is shown all the same: by the filter
// that read them and by the next rebuild's.
TEST(MaskSearches, FolderTimePutBackHidesNoNewFile)
{
    TempFolder dir;
    const std::wstring a = dir.File(L"a.txt");
    dir.File(L"x.cpp");
    dir.Folder(L"staging");
    ULARGE_INTEGER past;
    const FILETIME now = WriteTime(dir.Path());
    past.LowPart = now.dwLowDateTime;
    past.HighPart = now.dwHighDateTime;
    past.QuadPart -= 3600ull * 10000000;   // an hour back: a stamp long settled
    const FILETIME ftPast = {past.LowPart, past.HighPart};
    ASSERT_TRUE(SetWriteTime(dir.Path(), ftPast));

    CSylvanet ctrl;
    ctrl.SetFilenameMasks("*.txt;*.h");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Rebuild first(ctrl);
        ASSERT_STREQ("shown", first.Decide(a));
        const std::wstring created = dir.File(L"b" + std::to_wstring(round) + L".txt");
        const std::wstring renamed = dir / (L"c" + std::to_wstring(round) + L".h");
        const std::wstring staged = dir.File(L"staging\\c.h");
        ASSERT_TRUE(MoveFileW(staged.c_str(), renamed.c_str()));
        ASSERT_TRUE(SetWriteTime(dir.Path(), ftPast));
        EXPECT_STREQ("shown", first.Decide(created)) << "asked of the filter that read the folder";
        EXPECT_STREQ("shown", first.Decide(renamed)) << "asked of the filter that read the folder";
        Rebuild next(ctrl);
        EXPECT_STREQ("shown", next.Decide(created)) << "after a rebuild";
        EXPECT_STREQ("shown", next.Decide(renamed)) << "after a rebuild";
        EXPECT_STREQ("hidden", next.Decide(dir / L"x.cpp"));
    }
}

// A file deleted, or renamed away, after the searches were read is no longer found.
TEST(MaskSearches, RemovedFilesAreNotFound)
{
    TempFolder dir;
    const std::wstring a = dir.File(L"a.txt"), b = dir.File(L"b.txt");
    CSylvanet ctrl;
    ctrl.SetFilenameMasks("*.txt");
    Rebuild rebuild(ctrl);
    ASSERT_STREQ("shown", rebuild.Decide(a));
    ASSERT_STREQ("shown", rebuild.Decide(b));
    ASSERT_TRUE(DeleteFileW(a.c_str()));
    ASSERT_TRUE(MoveFileW(b.c_str(), (dir / L"b.cpp").c_str()));
    EXPECT_FALSE(ctrl.IncludeFile(a.c_str()));
    EXPECT_STREQ("hidden", rebuild.Decide(a));
    EXPECT_STREQ("hidden", rebuild.Decide(b));
}

// In a folder whose name ends in a dot the masks search that folder, not the one of the
// same name without the dot (which the ordinary path rules would make of it).
TEST(MaskSearches, FolderWhoseNameEndsInADot)
{
    TempFolder dir;
    const std::wstring dotted = dir / L"dir.";
    ASSERT_TRUE(CreateDirectoryW(ExtendedPath(dotted).c_str(), nullptr));
    dir.Folder(L"dir");
    dir.File(L"dir\\decoy.txt");
    for (const wchar_t* name : {L"in.txt", L"in.cpp"}) {
        HANDLE h = CreateFileW(ExtendedPath(dotted + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    const std::wstring txt = dotted + L"\\in.txt", cpp = dotted + L"\\in.cpp";

    CSylvanet ctrl;
    ctrl.SetFilenameMasks("*.txt");
    EXPECT_TRUE(ctrl.IncludeFile(txt.c_str()));
    EXPECT_FALSE(ctrl.IncludeFile(cpp.c_str()));
    EXPECT_FALSE(ctrl.IncludeFile((dotted + L"\\decoy.txt").c_str())) << "the folder without the dot was searched";
    Rebuild rebuild(ctrl);
    EXPECT_STREQ("shown", rebuild.Decide(txt));
    EXPECT_STREQ("hidden", rebuild.Decide(cpp));
    EXPECT_STREQ("hidden", rebuild.Decide(dotted + L"\\decoy.txt"));
    ctrl.SetFilenameMasks("*.*");
    EXPECT_STREQ("shown", rebuild.Decide(cpp)) << "the all-files list";
}
