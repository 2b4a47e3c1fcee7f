// IMaskSearch: the one question the filename masks ask of the system's wildcard search,
// and COneSearchPerFile, which answers it with a search of its own every time.
// CMaskSearchCache (MaskSearchCache.h) answers it from searches shared by a folder's files.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class IMaskSearch {
public:
    // True when the search for sPattern (as given to the wide file functions, with
    // wildcards in its last component) finds an entry whose path, in its ordinary form,
    // equals pszPath without regard to case and that carries none of dwAttributesToHide.
    // dwAttributesNow: the file's attributes as GetFileAttributesW read them for the literal
    // form of pszPath (SylvanetLiteralPath) in the decision that asks, taken as its present
    // ones; INVALID_FILE_ATTRIBUTES when the caller has none.
    // May throw std::bad_alloc.
    virtual bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide,
                       DWORD dwAttributesNow) = 0;
    bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide)
    {
        return Finds(sPattern, pszPath, dwAttributesToHide, INVALID_FILE_ATTRIBUTES);
    }
    // The patterns that the questions about one file's masks search, in order, told before
    // the first of them: an implementation may read their searches together. Any pattern
    // may still be asked. May throw std::bad_alloc.
    virtual void Expect(const std::vector<std::wstring>& sPatterns) { (void)sPatterns; }

protected:
    IMaskSearch() = default;
    ~IMaskSearch() = default;
    IMaskSearch(const IMaskSearch&) = delete;
    IMaskSearch& operator=(const IMaskSearch&) = delete;
};

// The plain search: one wildcard directory search for each question, made at the moment
// of the question and read until the file is found.
class COneSearchPerFile final : public IMaskSearch {
public:
    using IMaskSearch::Finds;
    // The search reports the attributes itself; dwAttributesNow is not used.
    bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide, DWORD dwAttributesNow) override;
};
