// CMaskSearchCache: one folder's wildcard searches, kept with the folder's listing.
#include "MaskSearchCache.h"
#include "FindHandle.h"
#include "SearchPaths.h"
#include <algorithm>
#include <cwchar>
#include <vector>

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
    size_t nEntry = CFoldedNames::npos;
    Match match = pSearch ? Lookup(m_listing, pszPath, nEntry) : Match::Unsure;
    if (match == Match::Absent) {
        pSearch = ReadFolder(sPattern) ? Kept(sPattern) : nullptr;
        match = pSearch ? Lookup(m_listing, pszPath, nEntry) : Match::Unsure;
    }
    if (match == Match::Found)
        match = Lookup(*pSearch, pszPath, nEntry);
    else
        match = Match::Unsure; // not in the folder as it is now, or not told apart
    bool bFound = false;
    if (match == Match::Absent)
        return false;
    if (match == Match::Found && FoundAsItIsNow(m_names.Name(nEntry), pSearch->attributes[nEntry], pszPath,
                                                dwAttributesToHide, dwAttributesNow, bFound))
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
    m_names.Clear();
    m_listing = Search();
    m_searches.clear();
    m_bCandidates = false;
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
    CFoldedNames names;
    Search listing;
    if (!Read(m_sFolder + L"*", names, listing, m_nMaxEntries))
        return GiveUp();
    std::vector<DWORD> attributes;
    if (SameNames(names, listing, &attributes)) {
        m_listing.attributes.swap(attributes);
    } else {
        m_searches.clear();
        TakeListing(names, listing);
    }
    if (Kept(sPattern) == nullptr && sPattern != m_listing.sPattern && m_searches.size() >= kMaxSearches)
        m_searches.erase(m_searches.begin());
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
// The names it reports that the listing lacks join m_names.
bool CMaskSearchCache::ReadSearch(const std::wstring& sPattern)
{
    Search search;
    m_bCandidates = false;
    if (!Read(sPattern, m_names, search, m_nMaxEntries - std::min(m_nEntries, m_nMaxEntries)))
        return false;
    m_nEntries += search.nFound;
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
    CFoldedNames names;
    Search listing;
    if (!Read(m_sFolder + L"*", names, listing, m_nMaxEntries))
        return GiveUp();
    if (SameNames(names, listing, nullptr))
        return true;
    m_searches.clear();
    TakeListing(names, listing);
    CountEntries();
    return ReadSearch(sPattern) || GiveUp();
}

// A listing read into names of its own becomes the folder's, with no search beside it.
void CMaskSearchCache::TakeListing(CFoldedNames& names, Search& listing) noexcept
{
    std::swap(m_names, names);
    std::swap(m_listing, listing);
    m_bCandidates = false;
}

void CMaskSearchCache::CountEntries() noexcept
{
    m_nEntries = m_listing.nFound;
    for (const Search& search : m_searches)
        m_nEntries += search.nFound;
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

// True when a listing read into names of its own has exactly the names of the kept
// listing; pAttributes, when given, then receives its attributes by the kept names' indices.
bool CMaskSearchCache::SameNames(const CFoldedNames& names, const Search& listing, std::vector<DWORD>* pAttributes) const
{
    if (m_listing.sPattern.empty() || listing.nFound != m_listing.nFound)
        return false;
    if (pAttributes)
        pAttributes->assign(m_listing.attributes.size(), kNotFound);
    for (size_t nIndex = 0; nIndex < names.Size(); ++nIndex) {
        if (!listing.Has(nIndex))
            continue;
        const size_t nKept = m_names.Find(names.Name(nIndex));
        if (nKept == CFoldedNames::npos || !m_listing.Has(nKept))
            return false;
        if (pAttributes)
            (*pAttributes)[nKept] = listing.attributes[nIndex];
    }
    return true;
}

// Reads every entry the search finds, at most nRoom of them, with each name's index
// in names (where new names are added); each one's path is the searched folder
// joined with its name. False when there are more. The same search as COneSearchPerFile's,
// with the larger buffer the system offers for reading on.
bool CMaskSearchCache::Read(const std::wstring& sPattern, CFoldedNames& names, Search& search, size_t nRoom)
{
    ++m_nSearches;
    search.sPattern = sPattern;
    search.attributes.assign(names.Size(), kNotFound);
    search.nFound = 0;
    WIN32_FIND_DATAW data;
    const FindHandle hFind(FindFirstFileExW(sPattern.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (hFind.get() == INVALID_HANDLE_VALUE)
        return true;
    do {
        if (search.nFound >= nRoom)
            return false;
        const size_t nIndex = names.Add(data.cFileName);
        if (nIndex >= search.attributes.size())
            search.attributes.resize(nIndex + 1, kNotFound);
        if (search.attributes[nIndex] == kNotFound)
            ++search.nFound;
        search.attributes[nIndex] = data.dwFileAttributes;
    } while (FindNextFileW(hFind.get(), &data));
    return true;
}

// The names that equal the path's file name without regard to case, looked up once
// for the questions about one file; none for a path outside the folder.
const std::vector<size_t>& CMaskSearchCache::Candidates(LPCWSTR pszPath)
{
    if (m_bCandidates && m_sCandidatesPath == pszPath)
        return m_candidates;
    m_bCandidates = false;
    m_candidates.clear();
    const size_t nFolder = m_sOrdinaryFolder.size();
    if (_wcsnicmp(pszPath, m_sOrdinaryFolder.c_str(), nFolder) == 0)
        m_names.FindNoCase(pszPath + nFolder, m_candidates);
    m_sCandidatesPath.assign(pszPath);
    m_bCandidates = true;
    return m_candidates;
}

// Found: exactly one name that the search reported equals the file's name without
// regard to case (the folder parts being equal so too). Unsure: several do (names that
// differ in case alone, on a case-sensitive file system), and the search itself has to
// tell which one it reports.
CMaskSearchCache::Match CMaskSearchCache::Lookup(const Search& search, LPCWSTR pszPath, size_t& nFound)
{
    nFound = CFoldedNames::npos;
    for (size_t nIndex : Candidates(pszPath)) {
        if (!search.Has(nIndex))
            continue;
        if (nFound != CFoldedNames::npos)
            return Match::Unsure;
        nFound = nIndex;
    }
    return nFound != CFoldedNames::npos ? Match::Found : Match::Absent;
}

// The found entry's attributes as they are now: those the caller read, when the
// file's path is the entry's character for character, or else read here. When
// they read as the search reported them, nothing changed; otherwise its entry
// is looked up again by its exact name, the way a search reports it. False when
// neither tells: the entry is gone, or its name reads as a pattern.
bool CMaskSearchCache::FoundAsItIsNow(LPCWSTR pszName, DWORD dwReported, LPCWSTR pszPath,
                                      DWORD dwAttributesToHide, DWORD dwAttributesNow, bool& bFound) const
{
    const size_t nFolder = m_sOrdinaryFolder.size();
    const bool bSamePath = wcsncmp(pszPath, m_sOrdinaryFolder.c_str(), nFolder) == 0 && wcscmp(pszName, pszPath + nFolder) == 0;
    std::wstring sPath;
    DWORD dwAttributes = dwAttributesNow;
    if (!bSamePath || dwAttributesNow == INVALID_FILE_ATTRIBUTES) {
        sPath = m_sFolder + pszName;
        dwAttributes = GetFileAttributesW(sPath.c_str());
    }
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (dwAttributes != dwReported) {
        if (wcspbrk(pszName, L"*?<>\"") != nullptr)
            return false;
        if (sPath.empty())
            sPath = m_sFolder + pszName;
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
