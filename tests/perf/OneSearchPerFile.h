// The one-search-per-file mask decision: for every file, one directory search per mask,
// read until the file is found. The reference that the shared searches are held to; it
// builds each search as the filter does and differs in reading it once per file.
#pragma once
#include <afx.h>
#include "SylvanetPaths.h"
#include <atlconv.h>
#include <algorithm>
#include <string>
#include <vector>

namespace reference {

inline bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide)
{
    CFileFindW finder;
    BOOL bWorking = finder.FindFile(sPattern.c_str(), 0);
    bool bFound = false;
    while (bWorking && !bFound) {
        bWorking = finder.FindNextFile();
        bFound = SylvanetOrdinaryPath(finder.GetFilePath()).CompareNoCase(pszPath) == 0 &&
                 !finder.MatchesMask(dwAttributesToHide);
    }
    return bFound;
}

inline bool IncludeFile(const std::vector<CString>& masks, DWORD dwAttributesToHide, LPCWSTR pszPath)
{
    for (const CString& sMask : masks) {
        std::wstring sPattern = SylvanetSearchPattern(pszPath, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
        if (!sPattern.empty() && Finds(SylvanetFileApiPath(sPattern), pszPath, dwAttributesToHide))
            return true;
    }
    return false;
}

} // namespace reference
