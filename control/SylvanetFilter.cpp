// CSylvanet's filter decisions (drive kinds, attributes, filename masks) and
// the filename-mask list with its one-line text form.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include "MaskSearchCache.h"
#include "SylvanetPaths.h"
#include <atlconv.h>
#include <algorithm>
#include <memory>
#include <string>

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};
using CoTaskMemString = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Where the last component of a path starts: after its last separator, or
// after a drive prefix of a letter and ':'.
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
    std::wstring sStem = sName.substr(0, nEnd);
    if (sStem == L"." || sStem == L"..")
        return;
    size_t nDot = sStem.rfind(L'.');
    if (nDot != std::wstring::npos && nDot != 0)
        nBegin = nDot;
}

// The form in which the file functions take an absolute path literally: the ordinary
// form's rules would cut trailing dots and blanks off its last component and so read
// another entry's attributes ("secret." as "secret", "..." as its folder).
std::wstring LiteralPath(const std::wstring& sPath)
{
    if (sPath.compare(0, 4, L"\\\\?\\") == 0)
        return sPath;
    if (sPath.compare(0, 2, L"\\\\") == 0 && sPath.size() > 2 && sPath[2] != L'.')
        return L"\\\\?\\UNC\\" + sPath.substr(2);
    if (sPath.size() >= 3 && sPath[1] == L':' && sPath[2] == L'\\')
        return L"\\\\?\\" + sPath;
    return SylvanetFileApiPath(sPath);
}

} // namespace

std::wstring SylvanetSearchPattern(const std::wstring& sItemPath, const std::wstring& sMask)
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

std::wstring SylvanetFileApiPath(const std::wstring& sPath)
{
    if (sPath.size() < MAX_PATH || sPath.compare(0, 4, L"\\\\?\\") == 0)
        return sPath;
    if (sPath.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + sPath.substr(2);
    return L"\\\\?\\" + sPath;
}

HRESULT CSylvanet::IncludeItem(IShellItem* psi)
{
    LPWSTR pszPath = nullptr;
    if (!psi || FAILED(psi->GetDisplayName(SIGDN_FILESYSPATH, &pszPath)) || !pszPath) {
        CoTaskMemFree(pszPath);
        return S_OK;
    }
    CoTaskMemString sPath(pszPath);

    // A drive root goes by its kind alone; reading the attributes of an
    // unreachable network drive can stall for many seconds.
    if (IsDrive(pszPath))
        return IncludeDrive(pszPath) ? S_OK : S_FALSE;

    DWORD dwAttributes = GetFileAttributesW(LiteralPath(pszPath).c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return S_FALSE;
    bool bAllFiles = IsAllFilesList();
    bool bShow;
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        bShow = !(dwAttributes & m_dwFolderAttributesToHide) && (bAllFiles || IncludeFolder(pszPath, dwAttributes));
    } else {
        bShow = !(dwAttributes & m_dwFileAttributesToHide) && (bAllFiles || IncludeFile(pszPath));
    }
    return bShow ? S_OK : S_FALSE;
}

HRESULT CSylvanet::GetEnumFlagsForItem(IShellItem*, SHCONTF*)
{
    return E_NOTIMPL;
}

bool CSylvanet::IsDrive(LPCWSTR pszPath)
{
    return pszPath && pszPath[0] != L'\0' && pszPath[1] == L':' && pszPath[2] == L'\\' && pszPath[3] == L'\0';
}

bool CSylvanet::IncludeDrive(LPCWSTR pszPath)
{
    switch (GetDriveTypeW(pszPath)) {
    case DRIVE_REMOVABLE:
        return !(m_dwDriveTypesToHide & DRIVE_TYPE_REMOVABLE);
    case DRIVE_FIXED:
        return !(m_dwDriveTypesToHide & DRIVE_TYPE_FIXED);
    case DRIVE_REMOTE:
        return !(m_dwDriveTypesToHide & DRIVE_TYPE_REMOTE);
    case DRIVE_CDROM:
        return !(m_dwDriveTypesToHide & DRIVE_TYPE_CDROM);
    case DRIVE_RAMDISK:
        return !(m_dwDriveTypesToHide & DRIVE_TYPE_RAMDISK);
    default:
        return true;
    }
}

bool CSylvanet::IncludeFolder(LPCWSTR, DWORD dwAttributes)
{
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & m_dwFolderAttributesToHide);
}

// Each mask searches the file's own folder with the system's wildcard search,
// in UTF-16 so that names outside the ANSI code page are found too; the files
// of a folder decided together share each search (CMaskSearchCache). A mask
// that cannot be converted finds nothing; the others are still tried.
bool CSylvanet::IncludeFile(LPCWSTR pszPath)
{
    if (!pszPath)
        return false;
    const std::wstring sPath(pszPath);
    for (const CString& sMask : m_FilenameMasks) {
        bool bFound = false;
        SylvanetContain(S_FALSE, [&] {
            std::wstring sPattern = SylvanetSearchPattern(sPath, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
            if (sPattern.empty())
                return S_FALSE;
            bFound = CMaskSearchCache::ForThread().Finds(SylvanetFileApiPath(sPattern), pszPath, m_dwFileAttributesToHide);
            return S_OK;
        });
        if (bFound)
            return true;
    }
    return false;
}

bool CSylvanet::IsAllFilesList() const
{
    return m_FilenameMasks.size() == 1 && m_FilenameMasks[0].Compare("*.*") == 0;
}

int CSylvanet::SetFilenameMasks(const CString& sMasks)
{
    m_FilenameMasks.clear();
    int nPos = 0;
    CString sToken = sMasks.Tokenize(",;", nPos);
    while (!sToken.IsEmpty()) {
        sToken.Trim();
        m_FilenameMasks.push_back(sToken);
        sToken = sMasks.Tokenize(",;", nPos);
    }
    return static_cast<int>(m_FilenameMasks.size());
}

CString CSylvanet::GetFilenameMasks() const
{
    CString sMasks;
    for (size_t i = 0; i < m_FilenameMasks.size(); ++i) {
        sMasks += m_FilenameMasks[i];
        if (i + 1 < m_FilenameMasks.size())
            sMasks += ",";
    }
    return sMasks;
}

void CSylvanet::AddFilenameMask(const CString& sMask)
{
    m_FilenameMasks.push_back(sMask);
}

void CSylvanet::SetFilenameMask(int nIndex, const CString& sMask)
{
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_FilenameMasks.size())
        m_FilenameMasks[nIndex] = sMask;
}
