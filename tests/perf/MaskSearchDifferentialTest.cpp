// IncludeFile with shared searches against the one-search-per-file algorithm it
// replaces (OneSearchPerFile.h), on random real folders before and after random changes.
#include "ControlTestSupport.h"
#include "MaskSearchCache.h"
#include "OneSearchPerFile.h"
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
                    DeleteFileW(SylvanetFileApiPath(victim).c_str());
                break;
            case 2:
                if (!victim.empty())
                    MoveFileW(SylvanetFileApiPath(victim).c_str(),
                              SylvanetFileApiPath(victim.substr(0, victim.rfind(L'\\') + 1) + Name()).c_str());
                break;
            case 3:
                if (!victim.empty())
                    MoveFileW(SylvanetFileApiPath(victim).c_str(), SylvanetFileApiPath(OtherCase(victim)).c_str());
                break;
            default:
                if (!victim.empty())
                    SetFileAttributesW(SylvanetFileApiPath(victim).c_str(), Attributes());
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
        HANDLE h = CreateFileW(SylvanetFileApiPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        SetFileAttributesW(SylvanetFileApiPath(path).c_str(), Attributes());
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
        HANDLE h = FindFirstFileW(SylvanetFileApiPath(folder + L"\\*").c_str(), &data);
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

std::string Narrow(const std::wstring& s)
{
    return std::string(CW2A(s.c_str(), CP_UTF8));
}

// Every query answered by the control, and every mask's search answered by a
// cache of its own, as the reference answers them; returns the mismatches.
std::string Mismatches(CProbeSylvanet& ctrl, CMaskSearchCache& cache, RandomFolder& folder)
{
    std::string report;
    const DWORD dwHide = ctrl.m_dwFileAttributesToHide;
    for (const std::wstring& path : folder.Queries()) {
        const bool expected = reference::IncludeFile(ctrl.m_FilenameMasks, dwHide, path.c_str());
        if (ctrl.IncludeFile(path.c_str()) != expected)
            report += (expected ? "  missed " : "  wrongly found ") + Narrow(path) + "\n";
        for (const CString& sMask : ctrl.m_FilenameMasks) {
            const std::wstring pattern = SylvanetSearchPattern(path, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
            if (pattern.empty())
                continue;
            const std::wstring search = SylvanetFileApiPath(pattern);
            const bool found = reference::Finds(search, path.c_str(), dwHide);
            if (cache.Finds(search, path.c_str(), dwHide) != found)
                report += (found ? "  search missed " : "  search wrongly found ") + Narrow(path) + " under " +
                          sMask.GetString() + "\n";
        }
    }
    return report;
}

} // namespace

// Random folders, mask lists and hide rules; each checked at once after a change
// (the folder's stamp may not tell the change apart), after a pause that lets the
// shared searches be trusted, and after attribute changes alone, which leave the
// folder's stamp as it was.
TEST(MaskSearchCache, DecidesAsOneSearchPerFile)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomFolder folder(seed);
        CProbeSylvanet ctrl;
        CMaskSearchCache cache;
        ctrl.m_FilenameMasks.clear();
        for (int n = folder.Pick(4); n >= 0; --n)
            ctrl.m_FilenameMasks.push_back(kMasks[folder.Pick(static_cast<int>(std::size(kMasks)))]);
        ctrl.m_dwFileAttributesToHide = kHideSets[folder.Pick(static_cast<int>(std::size(kHideSets)))];
        const std::string masks(ctrl.GetFilenameMasks().GetString());
        for (int round = 0; round < 4; ++round) {
            EXPECT_EQ("", Mismatches(ctrl, cache, folder)) << "seed " << seed << ", masks " << masks << ", round " << round;
            folder.Change(true);
            EXPECT_EQ("", Mismatches(ctrl, cache, folder)) << "seed " << seed << ", right after a change";
            Sleep(150);
            EXPECT_EQ("", Mismatches(ctrl, cache, folder)) << "seed " << seed << ", after a pause";
            folder.Change(false);
            EXPECT_EQ("", Mismatches(ctrl, cache, folder)) << "seed " << seed << ", after attribute changes";
        }
    }
}

// A settled folder of many files costs one search per mask, however many files are decided.
TEST(MaskSearchCache, ReadsEachSearchOncePerFolder)
{
    TempFolder temp;
    std::vector<std::wstring> files;
    for (int i = 0; i < 300; ++i)
        files.push_back(temp.File(L"f" + std::to_wstring(i) + (i % 3 ? L".txt" : L".cpp"),
                                  i % 7 ? 0 : FILE_ATTRIBUTE_HIDDEN));
    Sleep(150);
    CProbeSylvanet ctrl;
    ctrl.SetFilenameMasks("*.h;*.txt;*.cpp");
    CMaskSearchCache& cache = CMaskSearchCache::ForThread();
    const unsigned long before = cache.GetSearchCount();
    int shown = 0;
    for (const std::wstring& path : files)
        shown += ctrl.IncludeFile(path.c_str()) ? 1 : 0;
    EXPECT_EQ(300 - 43, shown);
    EXPECT_EQ(3ul, cache.GetSearchCount() - before);

    // A hidden attribute set now is seen at once, with no search read again.
    SetFileAttributesW(files[1].c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(ctrl.IncludeFile(files[1].c_str()));
    EXPECT_TRUE(ctrl.IncludeFile(files[2].c_str()));
    EXPECT_EQ(3ul, cache.GetSearchCount() - before);

    // A new name changes the folder's stamp: its search is read again and finds it.
    const std::wstring added = temp.File(L"new.h");
    EXPECT_TRUE(ctrl.IncludeFile(added.c_str()));
}
