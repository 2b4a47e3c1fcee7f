// The shared mask searches (CMaskSearchCache) against one search per file
// (COneSearchPerFile), on random real folders before and after random changes, and what
// the shared searches cost: the searches read, the entries held, the bound.
#include "MaskSearchCache.h"
#include "RandomFolder.h"
#include "SearchPaths.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Files f0 to f<n-1>: two in three ".txt", the others ".cpp", every seventh hidden.
std::vector<std::wstring> MixedFiles(TempFolder& temp, int n)
{
    std::vector<std::wstring> files;
    for (int i = 0; i < n; ++i)
        files.push_back(temp.File(L"f" + std::to_wstring(i) + (i % 3 ? L".txt" : L".cpp"),
                                  i % 7 ? 0 : FILE_ATTRIBUTE_HIDDEN));
    return files;
}

// Every mask's search for every query answered by the cache as by one search; the mismatches.
std::string Mismatches(const std::vector<std::string>& masks, DWORD dwHide, CMaskSearchCache& cache,
                       RandomFolder& folder)
{
    std::string report;
    COneSearchPerFile each;
    for (const std::wstring& path : folder.Queries()) {
        for (const std::string& mask : masks) {
            const std::wstring pattern = SylvanetSearchPattern(path, std::wstring(mask.begin(), mask.end()));
            if (pattern.empty())
                continue;
            const std::wstring search = SylvanetLiteralPath(pattern);
            const bool found = each.Finds(search, path.c_str(), dwHide);
            if (cache.Finds(search, path.c_str(), dwHide) != found)
                report += (found ? "  search missed " : "  search wrongly found ") + Utf8(path) + " under " + mask + "\n";
        }
    }
    return report;
}

} // namespace

// Random folders, mask lists and hide rules; each checked at once after a change
// of names, whatever the folder's stamp says of it, and after attribute changes
// alone, which leave the stamp as it was.
TEST(MaskSearchCache, AnswersAsOneSearchPerFile)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomFolder folder(seed);
        const std::vector<std::string> masks = folder.PickMasks();
        const DWORD dwHide = folder.PickAttributesToHide();
        CMaskSearchCache cache;
        std::string text;
        for (const std::string& mask : masks)
            text += mask + ";";
        for (int round = 0; round < 4; ++round) {
            EXPECT_EQ("", Mismatches(masks, dwHide, cache, folder)) << "seed " << seed << ", masks " << text << ", round " << round;
            folder.Change(true);
            EXPECT_EQ("", Mismatches(masks, dwHide, cache, folder)) << "seed " << seed << ", right after a change";
            folder.Change(false);
            EXPECT_EQ("", Mismatches(masks, dwHide, cache, folder)) << "seed " << seed << ", after attribute changes";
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
            EXPECT_EQ(expected, bounded.Finds(search, path.c_str(), 0x1106)) << Utf8(path);
            EXPECT_EQ(expected, roomy.Finds(search, path.c_str(), 0x1106)) << Utf8(path);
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
                << Utf8(path);
    }
    EXPECT_EQ(5ul, cache.GetSearchCount()) << "a listing, the three searches and the listing that checks them";
}
