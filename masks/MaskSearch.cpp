// COneSearchPerFile: one wildcard directory search for each question.
#include "MaskSearch.h"
#include "FindHandle.h"
#include "SearchPaths.h"
#include <cwchar>

namespace {

// The folder that the entries of a pattern's search are in, with its trailing separator.
// A literal pattern's folder is taken as written, since the platform's full-path rules
// (Wine's, for one) may cut a trailing dot off it even in that form; any other is the
// folder of the pattern's full path.
std::wstring FoundFolder(const std::wstring& sPattern)
{
    if (SylvanetIsLiteralPath(sPattern))
        return SylvanetOrdinaryPath(SylvanetFolderOf(sPattern));
    DWORD nNeeded = GetFullPathNameW(sPattern.c_str(), 0, nullptr, nullptr);
    std::wstring sFull = nNeeded == 0 ? sPattern : std::wstring();
    // The current folder may change between the two calls; ask again while the path grows.
    while (nNeeded != 0) {
        sFull.resize(nNeeded);
        const DWORD nGot = GetFullPathNameW(sPattern.c_str(), nNeeded, &sFull[0], nullptr);
        sFull.resize(nGot < nNeeded ? nGot : 0);
        nNeeded = nGot < nNeeded ? 0 : nGot;
    }
    const size_t nSeparator = sFull.find_last_of(L"\\/");
    sFull.resize(nSeparator != std::wstring::npos ? nSeparator : 0);
    if (sFull.empty() || (sFull.back() != L'\\' && sFull.back() != L'/'))
        sFull += L'\\';
    return sFull;
}

} // namespace

// Each entry's path is its folder joined with its name, compared as _wcsicmp compares.
bool COneSearchPerFile::Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide, DWORD)
{
    if (!pszPath)
        return false;
    WIN32_FIND_DATAW data;
    const FindHandle hFind(FindFirstFileW(sPattern.c_str(), &data));
    if (hFind.get() == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring sFolder = FoundFolder(sPattern);
    std::wstring sFound;
    do {
        sFound.assign(sFolder).append(data.cFileName);
        if (_wcsicmp(sFound.c_str(), pszPath) == 0 && !(data.dwFileAttributes & dwAttributesToHide))
            return true;
    } while (FindNextFileW(hFind.get(), &data));
    return false;
}
