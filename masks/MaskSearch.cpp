// COneSearchPerFile: one wildcard directory search for each question.
#include "MaskSearch.h"
#include "SylvanetPaths.h"
#include <afx.h>

namespace {

// The found entry's full path: the searched folder joined with its name. A literal
// pattern's folder is taken as written, since the platform's full-path rules (Wine's, for
// one) may cut a trailing dot off it even in that form.
std::wstring FoundPath(const CFileFindW& finder, const std::wstring& sPattern)
{
    if (!SylvanetIsLiteralPath(sPattern))
        return finder.GetFilePath().GetString();
    return SylvanetOrdinaryPath(SylvanetFolderOf(sPattern) + finder.GetFileName().GetString());
}

} // namespace

// The usual loop: advance, examine, and stop after the entry for which FindNextFile
// reported that it was the last.
bool COneSearchPerFile::Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide, DWORD)
{
    if (!pszPath)
        return false;
    CFileFindW finder;
    BOOL bWorking = finder.FindFile(sPattern.c_str(), 0);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (CStringW(FoundPath(finder, sPattern).c_str()).CompareNoCase(pszPath) == 0 && !finder.MatchesMask(dwAttributesToHide))
            return true;
    }
    return false;
}
