// The shared mask searches (CMaskSearchCache) against one search per file
// (COneSearchPerFile), on random real folders before and after random changes: each
// search on its own, and the filter's decisions with and without shared searches.
#include "ControlTestSupport.h"
#include "FakeShellItem.h"
#include "MaskSearchCache.h"
#include "SylvanetPaths.h"
#include <atlconv.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

const wchar_t* const kStemChars = L"abcXYZ01 _-.\u00e9\u00c9\u03c3\u03a3";
const wchar_t* const kExtensions[] = {L"",     L".txt",  L".TXT", L".Txt", L".cpp", L".h",   L".H",
                                      L".hpp", L".c",    L".tx",  L".txtx", L".a.b", L"..txt", L".markdown"};
const char* const kMasks[] = {"*.txt", "*.TXT", "*.h",   "*.cpp",   "*.*",     "*",
                              "*.c*",  "?.h",   "a*",    "*.tx?",   "sub\\*.h", "C:\\elsewhere\\*.cpp",
                              "/x/*.txt", "*.", "",      "dir\\",   "*.txt:s", ".*",
                              "*.a.b", "*.b",   "A?c.*", "*.markdown"};
const DWORD kHideSets[] = {0x1106, 0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY,
                           FILE_ATTRIBUTE_ARCHIVE};
const DWORD kAttributeBits[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                                FILE_ATTRIBUTE_ARCHIVE};

// A random folder: files and a few subfolders (one of them with a name long
// enough to take its files past MAX_PATH), changed at random between checks.
class RandomFolder {
public:
    explicit RandomFolder(unsigned seed) : m_random(seed)
    {
        m_folders = {m_temp.Path(), m_temp.Folder(L"sub"), m_temp.Folder(std::wstring(230, L'l'))};
        for (int i = 0; i < 60; ++i)
            Create();
    }

    std::mt19937& Random() { return m_random; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Every entry of every folder, a variant of each in other case, and names that do not exist.
    std::vector<std::wstring> Queries()
    {
        std::vector<std::wstring> paths;
        for (const std::wstring& folder : m_folders) {
            for (const std::wstring& path : Entries(folder)) {
                paths.push_back(path);
                paths.push_back(OtherCase(path));
            }
            paths.push_back(folder + L"\\missing" + kExtensions[Pick(14)]);
        }
        return paths;
    }

    // Creates, deletes, renames (in case alone, too) and re-attributes entries.
    void Change(bool bNamesToo)
    {
        for (int n = 3 + Pick(8); n > 0; --n) {
            std::vector<std::wstring> entries = Entries(m_folders[Pick(3)]);
            const std::wstring victim = entries.empty() ? std::wstring() : entries[Pick(static_cast<int>(entries.size()))];
            switch (bNamesToo ? Pick(5) : 4) {
            case 0:
                Create();
                break;
            case 1:
                if (!victim.empty())
                    DeleteFileW(SylvanetLiteralPath(victim).c_str());
                break;
            case 2:
                if (!victim.empty())
                    MoveFileW(SylvanetLiteralPath(victim).c_str(),
                              SylvanetLiteralPath(victim.substr(0, victim.rfind(L'\\') + 1) + Name()).c_str());
                break;
            case 3:
                if (!victim.empty())
                    MoveFileW(SylvanetLiteralPath(victim).c_str(), SylvanetLiteralPath(OtherCase(victim)).c_str());
                break;
            default:
                if (!victim.empty())
                    SetFileAttributesW(SylvanetLiteralPath(victim).c_str(), Attributes());
                break;
            }
        }
    }

private:
    std::wstring Name()
    {
        std::wstring stem;
        for (int n = 1 + Pick(6); n > 0; --n)
            stem += kStemChars[Pick(static_cast<int>(wcslen(kStemChars)))];
        return stem + kExtensions[Pick(14)];
    }

    DWORD Attributes()
    {
        DWORD dw = 0;
        for (DWORD bit : kAttributeBits)
            if (Pick(3) == 0)
                dw |= bit;
        return dw ? dw : FILE_ATTRIBUTE_NORMAL;
    }

    void Create()
    {
        const std::wstring path = m_folders[Pick(3)] + L"\\" + Name();
        HANDLE h = CreateFileW(SylvanetLiteralPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        SetFileAttributesW(SylvanetLiteralPath(path).c_str(), Attributes());
    }

    std::wstring OtherCase(std::wstring path)
    {
        for (size_t i = path.rfind(L'\\') + 1; i < path.size(); ++i)
            if (Pick(2) == 0)
                path[i] = static_cast<wchar_t>(iswupper(path[i]) ? towlower(path[i]) : towupper(path[i]));
        return path;
    }

    static std::vector<std::wstring> Entries(const std::wstring& folder)
    {
        std::vector<std::wstring> paths;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(SylvanetLiteralPath(folder + L"\\*").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return paths;
        do {
            if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
                paths.push_back(folder + L"\\" + data.cFileName);
        } while (FindNextFileW(h, &data));
        FindClose(h);
        return paths;
    }

    TempFolder m_temp;
    std::mt19937 m_random;
    std::vector<std::wstring> m_folders;
};

// Files f0 to f<n-1>: two in three ".txt", the others ".cpp", every seventh hidden.
std::vector<std::wstring> MixedFiles(TempFolder& temp, int n)
{
    std::vector<std::wstring> files;
    for (int i = 0; i < n; ++i)
        files.push_back(temp.File(L"f" + std::to_wstring(i) + (i % 3 ? L".txt" : L".cpp"),
                                  i % 7 ? 0 : FILE_ATTRIBUTE_HIDDEN));
    return files;
}

// A control's filter asked about every query, sharing searches or not.
class FilterUnderTest {
public:
    FilterUnderTest(const std::vector<CString>& masks, DWORD dwHide, bool bShare)
    {
        m_ctrl.m_FilenameMasks = masks;
        m_ctrl.m_dwFileAttributesToHide = dwHide;
        m_ctrl.SetShareMaskSearches(bShare);
        m_pFilter = new CNameSpaceTreeControlFilter(&m_ctrl);
    }
    ~FilterUnderTest() { m_pFilter->Release(); }
    FilterUnderTest(const FilterUnderTest&) = delete;
    FilterUnderTest& operator=(const FilterUnderTest&) = delete;

    HRESULT Decide(const std::wstring& path) { return m_pFilter->IncludeItem(MakeFakeFileItem(path).p); }

private:
    CProbeSylvanet m_ctrl;
    CNameSpaceTreeControlFilter* m_pFilter;
};

// Every query decided by the sharing filter as by the plain one, and every mask's
// search answered by a cache of its own as by one search; returns the mismatches.
std::string Mismatches(const std::vector<CString>& masks, DWORD dwHide, FilterUnderTest& shared,
                       FilterUnderTest& plain, CMaskSearchCache& cache, RandomFolder& folder)
{
    std::string report;
    COneSearchPerFile each;
    for (const std::wstring& path : folder.Queries()) {
        const HRESULT expected = plain.Decide(path);
        if (shared.Decide(path) != expected)
            report += (expected == S_OK ? "  hid " : "  showed ") + Narrow(path) + "\n";
        for (const CString& sMask : masks) {
            const std::wstring pattern = SylvanetSearchPattern(path, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
            if (pattern.empty())
                continue;
            const std::wstring search = SylvanetLiteralPath(pattern);
            const bool found = each.Finds(search, path.c_str(), dwHide);
            if (cache.Finds(search, path.c_str(), dwHide) != found)
                report += (found ? "  search missed " : "  search wrongly found ") + Narrow(path) + " under " +
                          sMask.GetString() + "\n";
        }
    }
    return report;
}

} // namespace

// Random folders, mask lists and hide rules; each checked at once after a change
// of names, whatever the folder's stamp says of it, and after attribute changes
// alone, which leave the stamp as it was.
TEST(MaskSearchCache, DecidesAsOneSearchPerFile)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomFolder folder(seed);
        std::vector<CString> masks;
        for (int n = folder.Pick(4); n >= 0; --n)
            masks.push_back(kMasks[folder.Pick(static_cast<int>(std::size(kMasks)))]);
        const DWORD dwHide = kHideSets[folder.Pick(static_cast<int>(std::size(kHideSets)))];
        FilterUnderTest shared(masks, dwHide, true), plain(masks, dwHide, false);
        CMaskSearchCache cache;
        std::string text;
        for (const CString& sMask : masks)
            text += std::string(sMask.GetString()) + ";";
        for (int round = 0; round < 4; ++round) {
            EXPECT_EQ("", Mismatches(masks, dwHide, shared, plain, cache, folder)) << "seed " << seed << ", masks " << text << ", round " << round;
            folder.Change(true);
            EXPECT_EQ("", Mismatches(masks, dwHide, shared, plain, cache, folder)) << "seed " << seed << ", right after a change";
            folder.Change(false);
            EXPECT_EQ("", Mismatches(masks, dwHide, shared, plain, cache, folder)) << "seed " << seed << ", after attribute changes";
        }
    }
}

// A folder of many files costs its listing and its masks' searches, however many files
// are decided; a new name reads them again.
TEST(MaskSearchCache, ReadsEachSearchOncePerFolder)
{
    TempFolder temp;
    const std::vector<std::wstring> files = MixedFiles(temp, 300);
    const wchar_t* const masks[] = {L"*.h", L"*.txt", L"*.cpp"};
    CMaskSearchCache cache;
    auto shown = [&](const std::wstring& path) {
        for (const wchar_t* mask : masks)
            if (cache.Finds(SylvanetLiteralPath(SylvanetSearchPattern(path, mask)), path.c_str(), 0x1106))
                return true;
        return false;
    };
    int nShown = 0;
    for (const std::wstring& path : files)
        nShown += shown(path) ? 1 : 0;
    EXPECT_EQ(300 - 43, nShown);
    EXPECT_EQ(6ul, cache.GetSearchCount()) << "each mask's search with a listing right before it";
    EXPECT_EQ(302u + 200u + 100u, cache.GetEntryCount()) << "the listing has \".\" and \"..\" too";

    // A hidden attribute set now is seen at once, with no search read again.
    SetFileAttributesW(files[1].c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(shown(files[1]));
    EXPECT_TRUE(shown(files[2]));
    EXPECT_EQ(6ul, cache.GetSearchCount());

    // A name the listing lacks has the folder read again, and is found.
    EXPECT_TRUE(shown(temp.File(L"new.h")));
    EXPECT_EQ(8ul, cache.GetSearchCount()) << "a new listing, and the search it needed";
    cache.Clear();
    EXPECT_EQ(0u, cache.GetEntryCount());
}

// A folder whose searches would hold more entries than the bound is searched at each call:
// the answers stay those of one search per file, and nothing is held.
TEST(MaskSearchCache, FolderBeyondTheBoundIsSearchedAtEachCall)
{
    TempFolder temp;
    std::vector<std::wstring> files;
    for (int i = 0; i < 40; ++i)
        files.push_back(temp.File(L"f" + std::to_wstring(i) + (i % 2 ? L".txt" : L".cpp")));
    CMaskSearchCache bounded(30), roomy(100);
    COneSearchPerFile each;
    for (const std::wstring& path : files) {
        for (const wchar_t* mask : {L"*.txt", L"*.cpp", L"f1*"}) {
            const std::wstring search = SylvanetLiteralPath(SylvanetSearchPattern(path, mask));
            const bool expected = each.Finds(search, path.c_str(), 0x1106);
            EXPECT_EQ(expected, bounded.Finds(search, path.c_str(), 0x1106)) << Narrow(path);
            EXPECT_EQ(expected, roomy.Finds(search, path.c_str(), 0x1106)) << Narrow(path);
        }
    }
    EXPECT_EQ(0u, bounded.GetEntryCount());
    EXPECT_EQ(1ul, bounded.GetSearchCount()) << "the listing, given up at the bound";
    EXPECT_EQ(42u + 20u + 20u + 11u, roomy.GetEntryCount());
}

// A file that is gone while a further mask's search is first read, and is back afterwards
// (a build regenerating it), is found: every search is read right after a listing.
TEST(MaskSearchCache, FileBackAfterALaterSearchWasReadIsFound)
{
    TempFolder temp;
    const std::wstring a = temp.File(L"a.txt"), gen = temp.File(L"gen.h"), other = temp.File(L"other.h");
    CMaskSearchCache cache;
    auto finds = [&](const std::wstring& path, const wchar_t* mask) {
        return cache.Finds(SylvanetLiteralPath(SylvanetSearchPattern(path, mask)), path.c_str(), 0x1106);
    };
    ASSERT_TRUE(finds(a, L"*.txt"));
    ASSERT_TRUE(DeleteFileW(gen.c_str()));
    ASSERT_TRUE(finds(other, L"*.h"));
    temp.File(L"gen.h");
    EXPECT_TRUE(finds(gen, L"*.h"));
}

// Told a file's masks, the cache reads their searches together, between two listings of the
// folder, and answers as one search per file.
TEST(MaskSearchCache, ExpectedSearchesAreReadTogether)
{
    TempFolder temp;
    const std::vector<std::wstring> files = MixedFiles(temp, 30);
    CMaskSearchCache cache;
    COneSearchPerFile each;
    for (const std::wstring& path : files) {
        std::vector<std::wstring> patterns;
        for (const wchar_t* mask : {L"*.h", L"*.txt", L"*.cpp"})
            patterns.push_back(SylvanetLiteralPath(SylvanetSearchPattern(path, mask)));
        cache.Expect(patterns);
        for (const std::wstring& pattern : patterns)
            EXPECT_EQ(each.Finds(pattern, path.c_str(), 0x1106), cache.Finds(pattern, path.c_str(), 0x1106))
                << Narrow(path);
    }
    EXPECT_EQ(5ul, cache.GetSearchCount()) << "a listing, the three searches and the listing that checks them";
}
