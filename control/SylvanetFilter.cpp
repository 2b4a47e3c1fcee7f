// CSylvanet's filter decisions (drive kinds, attributes, filename masks) and
// the filename-mask list with its one-line text form.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include "MaskPatterns.h"
#include "MaskSearch.h"
#include "SearchPaths.h"
#include <atlconv.h>
#include <memory>
#include <new>
#include <string>

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};
using CoTaskMemString = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

// Sets a member for the time of one call and puts its value back after it, however it ends.
template <class T>
class CLent {
public:
    CLent(T& slot, T value) : m_slot(slot), m_before(slot) { slot = value; }
    ~CLent() { m_slot = m_before; }
    CLent(const CLent&) = delete;
    CLent& operator=(const CLent&) = delete;

private:
    T& m_slot;
    const T m_before;
};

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
    } else if (dwAttributes & m_dwFileAttributesToHide) {
        bShow = false;
    } else if (bAllFiles) {
        bShow = true;
    } else {
        // The masks' searches take the attributes just read as the file's present ones.
        CLent<LPCWSTR> path(m_pszDecidedPath, pszPath);
        CLent<DWORD> attributes(m_dwDecidedAttributes, dwAttributes);
        bShow = IncludeFile(pszPath);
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
// filter's CMaskSearchCache) and the patterns (made once for their folder). A
// mask that cannot be converted finds nothing; the others are still tried.
bool CSylvanet::IncludeFile(LPCWSTR pszPath)
{
    if (!pszPath)
        return false;
    COneSearchPerFile ownSearches;
    IMaskSearch& searches = m_pSharedSearches ? *m_pSharedSearches : ownSearches;
    if (m_pSharedSearches && !m_pMaskPatterns)
        m_pMaskPatterns.reset(new (std::nothrow) CMaskPatterns);
    CMaskPatterns ownPatterns;
    CMaskPatterns& patterns = m_pSharedSearches && m_pMaskPatterns ? *m_pMaskPatterns : ownPatterns;
    const DWORD dwNow = m_pszDecidedPath && wcscmp(m_pszDecidedPath, pszPath) == 0 ? m_dwDecidedAttributes
                                                                                 : INVALID_FILE_ATTRIBUTES;
    const std::vector<std::wstring>* pPatterns = nullptr;
    SylvanetContain(S_FALSE, [&] {
        pPatterns = &patterns.For(pszPath, m_FilenameMasks);
        return S_OK;
    });
    if (!pPatterns)
        return false;
    SylvanetContain(S_FALSE, [&] {
        searches.Expect(*pPatterns);
        return S_OK;
    });
    for (const std::wstring& sPattern : *pPatterns) {
        bool bFound = false;
        if (!sPattern.empty())
            SylvanetContain(S_FALSE, [&] {
                bFound = searches.Finds(sPattern, pszPath, m_dwFileAttributesToHide, dwNow);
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
