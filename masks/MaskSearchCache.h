// CMaskSearchCache: wildcard directory searches read once for the files of one folder that
// are decided together, answered from memory as a search made at the moment would answer.
#pragma once
#include "MaskSearch.h"
#include "FoldedNames.h"
#include <string>
#include <utility>
#include <vector>

// What it guarantees: each answer is the one that COneSearchPerFile would give for the same
// question at the moment of the call, whatever the file system's time stamps say (their
// granularity, or a folder time put back). It relies on no time stamp and no timing:
// - the searches of a folder are kept with its complete listing: each search is read right
//   after a listing, and the searches read before stay kept only while every new listing
//   has exactly the names of the one before; a file that the listing lacks (made, or
//   renamed in, since) has the folder listed again before it is answered; the searches of
//   the further patterns the caller expects (Expect) are read right after the first one
//   and followed by a second listing, and are kept only when the two listings have exactly
//   the same names (else the new listing is kept with the asked pattern's search alone);
// - a file that a kept search found is answered as it is now: it must still be there, and
//   its present attributes decide (those the caller read for the file's own path in this
//   decision, where it hands them over and the path is the entry's, character for
//   character);
// - a file that the listing has and a kept search did not find had that name when the
//   search was read, and so was not found by it; which names a search finds depends on
//   the names alone, so it is not found now.
// What it cannot see: a name that was gone for the moment between the listing and a search
// being read and is back now (a file replaced by delete and re-create just then; for
// searches read together, back by the second listing), or a
// short (8.3) name changed since; a single search made during such a change can miss that
// file too.
// Only patterns in the literal form (SylvanetLiteralPath) are kept; others are searched at
// each call. Memory: the searches of one folder at a time, together at most kMaxEntries
// entries unless the constructor is given another bound; each name is kept once (about
// 50 bytes for a name of 13 characters) and each kept search adds 4 bytes for every name
// of the folder: some 6 MB at the bound with every search kept; a larger folder is searched
// at each call; at most kMaxSearches searches are kept, the oldest going first. One thread
// uses a cache at a time.
class CMaskSearchCache final : public IMaskSearch {
public:
    static const size_t kMaxEntries = 50000;
    // Searches kept for one folder besides its listing: one mask list's, with room to spare.
    static const size_t kMaxSearches = 16;

    explicit CMaskSearchCache(size_t nMaxEntries = kMaxEntries) : m_nMaxEntries(nMaxEntries) {}

    using IMaskSearch::Finds;
    bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide, DWORD dwAttributesNow) override;
    void Expect(const std::vector<std::wstring>& sPatterns) override;

    // Forgets every search.
    void Clear() noexcept;

    // How many searches were read from the file system (for tests and benchmarks).
    unsigned long GetSearchCount() const noexcept { return m_nSearches; }
    // How many entries are held now.
    size_t GetEntryCount() const noexcept { return m_nEntries; }

private:
    static constexpr DWORD kNotFound = INVALID_FILE_ATTRIBUTES;
    // What one search reported: for each name of m_names (by its index), the attributes
    // the search gave it, kNotFound for a name it did not report (or came after it).
    struct Search {
        std::wstring sPattern;
        std::vector<DWORD> attributes;
        size_t nFound = 0;
        bool Has(size_t nIndex) const { return nIndex < attributes.size() && attributes[nIndex] != kNotFound; }
    };
    enum class Match { Found, Absent, Unsure };

    bool Answer(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide, DWORD dwAttributesNow);
    void Forget() noexcept;
    const Search* Kept(const std::wstring& sPattern) const;
    bool ReadFolder(const std::wstring& sPattern);
    bool ReadExpected(const std::wstring& sPattern);
    bool ReadSearch(const std::wstring& sPattern);
    bool IsOfFolder(const std::wstring& sPattern) const;
    bool CheckListing(const std::wstring& sPattern);
    void TakeListing(CFoldedNames& names, Search& listing) noexcept;
    void CountEntries() noexcept;
    bool GiveUp() noexcept;
    bool SameNames(const CFoldedNames& names, const Search& listing, std::vector<DWORD>* pAttributes) const;
    bool Read(const std::wstring& sPattern, CFoldedNames& names, Search& search, size_t nRoom);
    const std::vector<size_t>& Candidates(LPCWSTR pszPath);
    Match Lookup(const Search& search, LPCWSTR pszPath, size_t& nFound);
    bool FoundAsItIsNow(LPCWSTR pszName, DWORD dwReported, LPCWSTR pszPath, DWORD dwAttributesToHide,
                        DWORD dwAttributesNow, bool& bFound) const;

    std::wstring m_sFolder;         // the folder part of the patterns kept, as searched
    std::wstring m_sOrdinaryFolder; // the same in its ordinary form, as entries are compared
    bool m_bTooLarge = false;       // the folder is searched at each call
    CFoldedNames m_names;           // every name the listing or a kept search reported
    Search m_listing;
    std::vector<Search> m_searches;
    std::vector<std::wstring> m_expected; // the patterns the caller said its next questions search
    // The names equal to the last path's name without regard to case: one look-up serves
    // the questions of all of a file's masks while m_names stays as it is.
    std::wstring m_sCandidatesPath;
    std::vector<size_t> m_candidates;
    bool m_bCandidates = false;
    size_t m_nEntries = 0;
    const size_t m_nMaxEntries;
    unsigned long m_nSearches = 0;
    COneSearchPerFile m_direct;
};
