// The mask searches' path functions: search patterns, literal and ordinary forms.
#include "SearchPaths.h"
#include <algorithm>
#include <cwchar>

namespace {

const wchar_t kLiteralPrefix[] = L"\\\\?\\";
const wchar_t kLiteralUncPrefix[] = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool StartsWith(const std::wstring& s, const wchar_t* pszPrefix)
{
    return s.compare(0, std::char_traits<wchar_t>::length(pszPrefix), pszPrefix) == 0;
}

size_t FileNameStart(const std::wstring& sPath)
{
    size_t nStart = 0;
    if (sPath.size() >= 2 && sPath[1] == L':' && ((sPath[0] | 0x20) >= L'a' && (sPath[0] | 0x20) <= L'z'))
        nStart = 2;
    for (size_t i = nStart; i < sPath.size(); ++i)
        if (IsSeparator(sPath[i]))
            nStart = i + 1;
    return nStart;
}

// The extension of a file name: from its last '.' up to the end or to the ':'
// of a stream name. Names like ".profile", "." and ".." have none (an empty
// range at the stream's start).
void FindExtension(const std::wstring& sName, size_t& nBegin, size_t& nEnd)
{
    nEnd = std::min(sName.find(L':'), sName.size());
    nBegin = nEnd;
    const std::wstring sStem = sName.substr(0, nEnd);
    if (sStem == L"." || sStem == L"..")
        return;
    const size_t nDot = sStem.rfind(L'.');
    if (nDot != std::wstring::npos && nDot != 0)
        nBegin = nDot;
}

// True when a component of the path after nFrom is ".", ".." or empty (two separators in a
// row): the ordinary rules resolve them, while the literal form would keep them as names.
bool HasComponentToResolve(const std::wstring& sPath, size_t nFrom)
{
    // In place: the filter asks this of every item's path.
    size_t nStart = nFrom;
    while (nStart <= sPath.size()) {
        const size_t nEnd = std::min(sPath.find(L'\\', nStart), sPath.size());
        const size_t nLength = nEnd - nStart;
        const wchar_t* pszComponent = sPath.c_str() + nStart;
        const bool bDots = (nLength == 1 || nLength == 2) && pszComponent[0] == L'.' && pszComponent[nLength - 1] == L'.';
        if (bDots || (nLength == 0 && nEnd < sPath.size()))
            return true;
        nStart = nEnd + 1;
    }
    return false;
}

} // namespace

size_t SylvanetFileNameStart(const std::wstring& sPath)
{
    return FileNameStart(sPath);
}

std::wstring SylvanetSearchPattern(const std::wstring& sItemPath, const std::wstring& sMask)
{
    const std::wstring sMaskName = sMask.substr(FileNameStart(sMask));
    if (sMaskName.empty())
        return std::wstring();
    size_t nMaskExt, nMaskExtEnd;
    FindExtension(sMaskName, nMaskExt, nMaskExtEnd);
    const std::wstring sExtension = sMaskName.substr(nMaskExt, nMaskExtEnd - nMaskExt);

    std::wstring sPattern = sItemPath.substr(0, FileNameStart(sItemPath)) + sMaskName;
    const size_t nNameStart = FileNameStart(sPattern);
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

std::wstring SylvanetFolderOf(const std::wstring& sPath)
{
    const size_t nSeparator = sPath.find_last_of(L"\\/");
    return nSeparator == std::wstring::npos ? std::wstring() : sPath.substr(0, nSeparator + 1);
}

std::wstring SylvanetLiteralPath(const std::wstring& sPath)
{
    if (SylvanetIsLiteralPath(sPath) || sPath.find(L'/') != std::wstring::npos)
        return sPath;
    const bool bDrive = sPath.size() >= 3 && sPath[1] == L':' && sPath[2] == L'\\';
    const bool bUnc = sPath.size() > 2 && StartsWith(sPath, L"\\\\") && sPath[2] != L'.' && sPath[2] != L'\\';
    if (!(bDrive || bUnc) || HasComponentToResolve(sPath, bDrive ? 3 : 2))
        return sPath;
    return bDrive ? kLiteralPrefix + sPath : kLiteralUncPrefix + sPath.substr(2);
}

bool SylvanetIsLiteralPath(const std::wstring& sPath)
{
    return StartsWith(sPath, kLiteralPrefix);
}

std::wstring SylvanetOrdinaryPath(const std::wstring& sPath)
{
    const size_t nUnc = std::char_traits<wchar_t>::length(kLiteralUncPrefix);
    if (_wcsnicmp(sPath.c_str(), kLiteralUncPrefix, nUnc) == 0)
        return L"\\\\" + sPath.substr(nUnc);
    if (SylvanetIsLiteralPath(sPath))
        return sPath.substr(4);
    return sPath;
}
