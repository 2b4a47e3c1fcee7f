// CMaskSearchCache: one folder's wildcard searches, kept with the folder's listing.
#include "MaskSearchCache.h"
#include "SylvanetPaths.h"
#include <afx.h>
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

namespace {

// The key of a character that two names share whenever a comparison without
// regard to case calls them equal: the smallest of its case forms under both
// the system's and the C runtime's tables. Coarser keys only make a bucket hold
// more candidates, which the real comparison then sorts out. Made once for
// every character, with one call of each system function.
class FoldedChars {
public:
    FoldedChars() : m_keys(65536)
    {
        std::vector<wchar_t> chars(65535), lower, upper, lowerUpper, upperLower;
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<wchar_t>(i + 1);
        lower = upper = chars;
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        lowerUpper = upper;
        upperLower = lower;
        CharLowerBuffW(lowerUpper.data(), static_cast<DWORD>(lowerUpper.size()));
        CharUpperBuffW(upperLower.data(), static_cast<DWORD>(upperLower.size()));
        for (size_t i = 0; i < chars.size(); ++i) {
            const wchar_t c = chars[i];
            m_keys[i + 1] = std::min({c, lower[i], upper[i], lowerUpper[i], upperLower[i],
                                      static_cast<wchar_t>(std::towlower(c)), static_cast<wchar_t>(std::towupper(c))});
        }
    }
    wchar_t operator[](wchar_t c) const { return m_keys[c]; }

private:
    std::vector<wchar_t> m_keys;
};

struct FindCloser {
    void operator()(HANDLE h) const
    {
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

const FoldedChars& Folded()
{
    static const FoldedChars folded;
    return folded;
}

} // namespace

size_t CMaskSearchCache::FoldedHash::operator()(const Entry& entry) const
{
    const FoldedChars& folded = Folded();
    size_t nHash = 2166136261u;
    for (wchar_t c : entry.sName)
        nHash = (nHash ^ folded[c]) * 16777619u;
    return nHash;
}

bool CMaskSearchCache::FoldedEqual::operator()(const Entry& a, const Entry& b) const
{
    if (a.sName.size() != b.sName.size())
        return false;
    const FoldedChars& folded = Folded();
    for (size_t i = 0; i < a.sName.size(); ++i)
        if (a.sName[i] != b.sName[i] && folded[a.sName[i]] != folded[b.sName[i]])
            return false;
    return true;
}

bool CMaskSearchCache::Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide,
                             DWORD dwAttributesNow)
{
    if (!pszPath)
        return false;
    const size_t nSeparator = sPattern.find_last_of(L"\\/");
    if (!SylvanetIsLiteralPath(sPattern) || nSeparator == std::wstring::npos)
        return m_direct.Finds(sPattern, pszPath, dwAttributesToHide);
    if (sPattern.compare(0, nSeparator + 1, m_sFolder) != 0) {
        Clear();
        m_sFolder = sPattern.substr(0, nSeparator + 1);
        m_sOrdinaryFolder = SylvanetOrdinaryPath(m_sFolder);
    }
    return Answer(sPattern, pszPath, dwAttributesToHide, dwAttributesNow);
}

// The file is first looked up in the listing: a name it lacks is new, and the
// folder is read again. Whatever cannot be told from memory is searched for.
bool CMaskSearchCache::Answer(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide,
                              DWORD dwAttributesNow)
{
    const Search* pSearch = Kept(sPattern);
    if (!pSearch && ReadFolder(sPattern))
        pSearch = Kept(sPattern);
    const Entry* pEntry = nullptr;
    Match match = pSearch ? Lookup(m_listing, pszPath, pEntry) : Match::Unsure;
    if (match == Match::Absent) {
        pSearch = ReadFolder(sPattern) ? Kept(sPattern) : nullptr;
        match = pSearch ? Lookup(m_listing, pszPath, pEntry) : Match::Unsure;
    }
    if (match == Match::Found)
        match = Lookup(*pSearch, pszPath, pEntry);
    else
        match = Match::Unsure; // not in the folder as it is now, or not told apart
    bool bFound = false;
    if (match == Match::Absent)
        return false;
    if (match == Match::Found && FoundAsItIsNow(*pEntry, pszPath, dwAttributesToHide, dwAttributesNow, bFound))
        return bFound;
    return m_direct.Finds(sPattern, pszPath, dwAttributesToHide);
}

void CMaskSearchCache::Clear() noexcept
{
    Forget();
    m_bTooLarge = false;
    m_sFolder.clear();
    m_sOrdinaryFolder.clear();
}

void CMaskSearchCache::Forget() noexcept
{
    m_listing.entries.clear();
    m_listing.sPattern.clear();
    m_searches.clear();
    m_nEntries = 0;
}

// The kept search for the pattern, or null.
const CMaskSearchCache::Search* CMaskSearchCache::Kept(const std::wstring& sPattern) const
{
    if (m_listing.sPattern.empty())
        return nullptr;
    if (sPattern == m_listing.sPattern)
        return &m_listing;
    for (const Search& search : m_searches)
        if (search.sPattern == sPattern)
            return &search;
    return nullptr;
}

// Reads the folder's listing anew, then the pattern's search right after it, so
// that the two show the folder at one moment, and the other expected patterns'
// searches after that, checked by a second listing. The searches kept from
// before stay only when the new listing has exactly the names of the last one:
// each of them was read right after a listing with those names, and no name
// came or went at the moments the listings were read. False, keeping nothing,
// when the searches would hold more than the bound: the folder's questions are
// then searched for at each call.
bool CMaskSearchCache::ReadFolder(const std::wstring& sPattern)
{
    if (m_bTooLarge)
        return false;
    Search listing;
    if (!Read(m_sFolder + L"*", listing, m_nMaxEntries))
        return GiveUp();
    if (!SameNames(listing, m_listing))
        m_searches.clear();
    if (Kept(sPattern) == nullptr && sPattern != listing.sPattern && m_searches.size() >= kMaxSearches)
        m_searches.erase(m_searches.begin());
    m_listing = std::move(listing);
    CountEntries();
    if (Kept(sPattern))
        return true;
    if (!ReadSearch(sPattern))
        return GiveUp();
    try {
        return ReadExpected(sPattern);
    } catch (...) {
        Forget(); // searches read together are kept only once the second listing checked them
        throw;
    }
}

// The expected patterns' searches not kept yet, read after the asked one's, and
// the second listing that checks them.
bool CMaskSearchCache::ReadExpected(const std::wstring& sPattern)
{
    bool bMore = false;
    for (const std::wstring& sExpected : m_expected) {
        if (m_searches.size() >= kMaxSearches)
            break;
        if (!IsOfFolder(sExpected) || Kept(sExpected))
            continue;
        if (!ReadSearch(sExpected))
            return GiveUp();
        bMore = true;
    }
    return !bMore || CheckListing(sPattern);
}

// Reads the search and keeps it, within the bound; false when it would go beyond.
bool CMaskSearchCache::ReadSearch(const std::wstring& sPattern)
{
    Search search;
    if (!Read(sPattern, search, m_nMaxEntries - std::min(m_nEntries, m_nMaxEntries)))
        return false;
    m_nEntries += search.entries.size();
    m_searches.push_back(std::move(search));
    return true;
}

// True for a pattern in the literal form whose folder is the one kept.
bool CMaskSearchCache::IsOfFolder(const std::wstring& sPattern) const
{
    const size_t nFolder = m_sFolder.size();
    return nFolder > 0 && sPattern.size() > nFolder && sPattern.compare(0, nFolder, m_sFolder) == 0 &&
           sPattern.find_first_of(L"\\/", nFolder) == std::wstring::npos;
}

// The second listing, after searches read together: they stay when it has exactly
// the names of the first, as no name came or went at either moment. Otherwise it
// is kept alone, with the asked pattern's search read right after it.
bool CMaskSearchCache::CheckListing(const std::wstring& sPattern)
{
    Search listing;
    if (!Read(m_sFolder + L"*", listing, m_nMaxEntries))
        return GiveUp();
    if (SameNames(listing, m_listing))
        return true;
    m_searches.clear();
    m_listing = std::move(listing);
    CountEntries();
    return ReadSearch(sPattern) || GiveUp();
}

void CMaskSearchCache::CountEntries() noexcept
{
    m_nEntries = m_listing.entries.size();
    for (const Search& search : m_searches)
        m_nEntries += search.entries.size();
}

void CMaskSearchCache::Expect(const std::vector<std::wstring>& sPatterns)
{
    if (sPatterns != m_expected)
        m_expected = sPatterns;
}

bool CMaskSearchCache::GiveUp() noexcept
{
    Forget();
    m_bTooLarge = true;
    return false;
}

// True when the two searches found exactly the same names.
bool CMaskSearchCache::SameNames(const Search& a, const Search& b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (const Entry& entry : a.entries) {
        const auto range = b.entries.equal_range(entry);
        if (std::none_of(range.first, range.second, [&](const Entry& other) { return other.sName == entry.sName; }))
            return false;
    }
    return true;
}

// Reads every entry the search finds, at most nRoom of them; each one's path is
// the searched folder joined with its name. False when there are more. The same
// search as CFileFind's, with the larger buffer the system offers for reading on.
bool CMaskSearchCache::Read(const std::wstring& sPattern, Search& search, size_t nRoom)
{
    ++m_nSearches;
    search.sPattern = sPattern;
    WIN32_FIND_DATAW data;
    const FindHandle hFind(FindFirstFileExW(sPattern.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (hFind.get() == INVALID_HANDLE_VALUE)
        return true;
    do {
        if (search.entries.size() >= nRoom)
            return false;
        search.entries.insert(Entry{data.cFileName, data.dwFileAttributes});
    } while (FindNextFileW(hFind.get(), &data));
    return true;
}

// Found: exactly one entry's path equals the file's path without regard to case.
// Unsure: several do (names that differ in case alone, on a case-sensitive file
// system), and the search itself has to tell which one it reports.
CMaskSearchCache::Match CMaskSearchCache::Lookup(const Search& search, LPCWSTR pszPath, const Entry*& pFound) const
{
    pFound = nullptr;
    // The comparison goes character by character: the folder part once, then each name.
    const size_t nFolder = m_sOrdinaryFolder.size();
    if (_wcsnicmp(pszPath, m_sOrdinaryFolder.c_str(), nFolder) != 0)
        return Match::Absent;
    m_probe.sName.assign(pszPath + nFolder);
    const auto range = search.entries.equal_range(m_probe);
    for (auto it = range.first; it != range.second; ++it) {
        if (_wcsicmp(it->sName.c_str(), pszPath + nFolder) != 0)
            continue;
        if (pFound)
            return Match::Unsure;
        pFound = &*it;
    }
    return pFound ? Match::Found : Match::Absent;
}

// The found entry's attributes as they are now: those the caller read, when the
// file's path is the entry's character for character, or else read here. When
// they read as the search reported them, nothing changed; otherwise its entry
// is looked up again by its exact name, the way a search reports it. False when
// neither tells: the entry is gone, or its name reads as a pattern.
bool CMaskSearchCache::FoundAsItIsNow(const Entry& entry, LPCWSTR pszPath, DWORD dwAttributesToHide,
                                      DWORD dwAttributesNow, bool& bFound) const
{
    const size_t nFolder = m_sOrdinaryFolder.size();
    const bool bSamePath = wcsncmp(pszPath, m_sOrdinaryFolder.c_str(), nFolder) == 0 && entry.sName == pszPath + nFolder;
    const std::wstring sPath = m_sFolder + entry.sName;
    DWORD dwAttributes = bSamePath && dwAttributesNow != INVALID_FILE_ATTRIBUTES ? dwAttributesNow
                                                                               : GetFileAttributesW(sPath.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (dwAttributes != entry.dwAttributes) {
        if (entry.sName.find_first_of(L"*?<>\"") != std::wstring::npos)
            return false;
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileExW(sPath.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
        if (hFind == INVALID_HANDLE_VALUE)
            return false;
        FindClose(hFind);
        dwAttributes = data.dwFileAttributes;
    }
    bFound = !(dwAttributes & dwAttributesToHide);
    return true;
}
