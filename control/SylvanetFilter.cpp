// CSylvanet's filter decisions (drive kinds, attributes, filename masks) and
// the filename-mask list with its one-line text form.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include "MaskSearch.h"
#include "SylvanetPaths.h"
#include <atlconv.h>
#include <memory>
#include <string>

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};
using CoTaskMemString = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

} // namespace

HRESULT CSylvanet::IncludeItem(IShellItem* psi)
{
    LPWSTR pszPath = nullptr;
    const HRESULT hr = psi ? psi->GetDisplayName(SIGDN_FILESYSPATH, &pszPath) : E_INVALIDARG;
    CoTaskMemString sPath(pszPath);
    if (FAILED(hr) || !pszPath)
        return S_OK;

    // A drive root goes by its kind alone; reading the attributes of an
    // unreachable network drive can stall for many seconds.
    if (IsDrive(pszPath))
        return IncludeDrive(pszPath) ? S_OK : S_FALSE;

    // The literal form: the ordinary rules would cut trailing dots and blanks off the name
    // and read another entry's attributes ("secret." as "secret", "..." as its folder).
    DWORD dwAttributes = GetFileAttributesW(SylvanetLiteralPath(pszPath).c_str());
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
// in UTF-16 so that names outside the ANSI code page are found too, and in the
// literal form, so that a folder whose name ends in a dot is searched as it is.
// The files that the item filter decides together share each search (the
// filter's CMaskSearchCache). A mask that cannot be converted finds nothing;
// the others are still tried.
bool CSylvanet::IncludeFile(LPCWSTR pszPath)
{
    if (!pszPath)
        return false;
    COneSearchPerFile ownSearches;
    IMaskSearch& searches = m_pSharedSearches ? *m_pSharedSearches : ownSearches;
    const std::wstring sPath(pszPath);
    for (const CString& sMask : m_FilenameMasks) {
        bool bFound = false;
        SylvanetContain(S_FALSE, [&] {
            std::wstring sPattern = SylvanetSearchPattern(sPath, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
            if (sPattern.empty())
                return S_FALSE;
            bFound = searches.Finds(SylvanetLiteralPath(sPattern), pszPath, m_dwFileAttributesToHide);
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
