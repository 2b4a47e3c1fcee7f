// The one-search-per-file mask decision: for every file, one directory search per mask,
// read until the file is found. The reference that the shared searches are held to.
#pragma once
#include <afx.h>
#include <atlconv.h>
#include <algorithm>
#include <string>
#include <vector>

namespace reference {

inline bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

inline size_t FileNameStart(const std::wstring& sPath)
{
    size_t nStart = 0;
    if (sPath.size() >= 2 && sPath[1] == L':' && ((sPath[0] | 0x20) >= L'a' && (sPath[0] | 0x20) <= L'z'))
        nStart = 2;
    for (size_t i = nStart; i < sPath.size(); ++i)
        if (IsSeparator(sPath[i]))
            nStart = i + 1;
    return nStart;
}

inline void FindExtension(const std::wstring& sName, size_t& nBegin, size_t& nEnd)
{
    nEnd = std::min(sName.find(L':'), sName.size());
    nBegin = nEnd;
    std::wstring sStem = sName.substr(0, nEnd);
    if (sStem == L"." || sStem == L"..")
        return;
    size_t nDot = sStem.rfind(L'.');
    if (nDot != std::wstring::npos && nDot != 0)
        nBegin = nDot;
}

inline std::wstring SearchPattern(const std::wstring& sItemPath, const std::wstring& sMask)
{
    std::wstring sMaskName = sMask.substr(FileNameStart(sMask));
    if (sMaskName.empty())
        return std::wstring();
    size_t nMaskExt, nMaskExtEnd;
    FindExtension(sMaskName, nMaskExt, nMaskExtEnd);
    std::wstring sExtension = sMaskName.substr(nMaskExt, nMaskExtEnd - nMaskExt);
    std::wstring sPattern = sItemPath.substr(0, FileNameStart(sItemPath)) + sMaskName;
    size_t nNameStart = FileNameStart(sPattern);
    size_t nExt, nExtEnd;
    FindExtension(sPattern.substr(nNameStart), nExt, nExtEnd);
    sPattern.erase(nNameStart + nExt);
    if (!sExtension.empty()) {
        if (sExtension[0] != L'.')
            sPattern += L'.';
        sPattern += sExtension;
    }
    return sPattern;
}

inline std::wstring FileApiPath(const std::wstring& sPath)
{
    if (sPath.size() < MAX_PATH || sPath.compare(0, 4, L"\\\\?\\") == 0)
        return sPath;
    if (sPath.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + sPath.substr(2);
    return L"\\\\?\\" + sPath;
}

inline CStringW OrdinaryPath(const CStringW& sPath)
{
    if (sPath.Left(8).CompareNoCase(L"\\\\?\\UNC\\") == 0)
        return L"\\\\" + sPath.Mid(8);
    if (sPath.Left(4) == L"\\\\?\\")
        return sPath.Mid(4);
    return sPath;
}

inline bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide)
{
    CFileFindW finder;
    BOOL bWorking = finder.FindFile(sPattern.c_str(), 0);
    bool bFound = false;
    while (bWorking && !bFound) {
        bWorking = finder.FindNextFile();
        bFound = OrdinaryPath(finder.GetFilePath()).CompareNoCase(pszPath) == 0 &&
                 !finder.MatchesMask(dwAttributesToHide);
    }
    return bFound;
}

inline bool IncludeFile(const std::vector<CString>& masks, DWORD dwAttributesToHide, LPCWSTR pszPath)
{
    for (const CString& sMask : masks) {
        std::wstring sPattern = SearchPattern(pszPath, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
        if (!sPattern.empty() && Finds(FileApiPath(sPattern), pszPath, dwAttributesToHide))
            return true;
    }
    return false;
}

} // namespace reference
