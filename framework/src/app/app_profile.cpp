// The application profile (registry under HKCU\Software\<key>\<app>, or the
// .INI file before a registry key is set) and the recent-file list kept in it.
#include <afxwin.h>
#include <shlwapi.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include "app_internal.h"

namespace {

// Registry values larger than this are not profile data; they read as missing.
const DWORD kMaxValueBytes = 1 << 20;

// Opens the key or creates it when absent, so even reading a profile value creates the keys above
// it. The caller owns the result, which is null on failure.
HKEY OpenOrCreate(HKEY parent, LPCTSTR name)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Closes its key at the end of the scope; a null key is allowed, so results can be wrapped before
// they are tested. Do not copy one, or the key would be closed twice.
struct KeyCloser {
    HKEY key;
    ~KeyCloser()
    {
        if (key)
            ::RegCloseKey(key);
    }
};

// The raw value and its type; false when it is missing or unreasonably large.
bool QueryValue(HKEY key, LPCTSTR entry, DWORD& type, std::unique_ptr<BYTE[]>& data, DWORD& size)
{
    // The size is asked for first and the data read second. Another process may enlarge the value
    // in between, which gives ERROR_MORE_DATA, so the pair is tried up to four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        size = 0;
        if (::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        if (size > kMaxValueBytes)
            return false;
        // One extra zeroed byte ends a string that was stored without its NUL.
        data.reset(new (std::nothrow) BYTE[size + 1]());
        if (!data)
            return false;
        // On input got is the buffer size, on output the bytes really read.
        DWORD got = size;
        LONG rc = ::RegQueryValueExA(key, entry, nullptr, &type, data.get(), &got);
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            return false;
        size = got;
        // The value may have shrunk since it was measured, so the end is marked again. The index
        // stays in bounds because the buffer has one byte more than the measured size.
        data[size] = 0;
        return true;
    }
    return false;
}

bool IsInProfileSize(const CString& s)
{
    // Strictly less, which leaves room for the NUL: at most 259 characters when MAX_PATH is 260.
    return s.GetLength() < MAX_PATH;
}

}  // namespace

// ---------------------------------------------------------------------------
// Profile
// ---------------------------------------------------------------------------
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    if (!lpszRegistryKey || !*lpszRegistryKey)
        return;
    free(const_cast<char*>(m_pszRegistryKey));
    m_pszRegistryKey = _strdup(lpszRegistryKey);
    // m_pszProfileName changes meaning here: until now it named the .INI file, from now on it is
    // the application's subkey. Both strings come from the malloc family and are released with
    // free.
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = m_pszAppName ? _strdup(m_pszAppName) : nullptr;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    // A missing string resource leaves the current profile location as it was.
    if (key.LoadString(nIDRegistryKey))
        SetRegistryKey(key);
}

// Walks down Software, the registry key and the application name. The two upper keys are closed on
// return; the caller must close the one it receives.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    HKEY software = OpenOrCreate(HKEY_CURRENT_USER, "Software");
    if (!software)
        return nullptr;
    KeyCloser s{software};
    HKEY company = OpenOrCreate(software, m_pszRegistryKey);
    if (!company)
        return nullptr;
    KeyCloser c{company};
    return OpenOrCreate(company, m_pszProfileName);
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (!lpszSection)
        return nullptr;
    HKEY app = GetAppRegistryKey();
    if (!app)
        return nullptr;
    KeyCloser a{app};
    return OpenOrCreate(app, lpszSection);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!lpszSection || !lpszEntry)
        return (UINT)nDefault;
    // Without a registry key the .INI file is used; the other profile methods choose by the same
    // test.
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return (UINT)nDefault;
    DWORD type = 0, size = 0;
    std::unique_ptr<BYTE[]> data;
    // Only a four-byte REG_DWORD counts; a number stored as text reads as the default.
    if (!QueryValue(key.key, lpszEntry, type, data, size) || type != REG_DWORD || size != sizeof(DWORD))
        return (UINT)nDefault;
    DWORD value;
    memcpy(&value, data.get(), sizeof(value));
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    if (!m_pszRegistryKey) {
        char text[16];
        snprintf(text, sizeof(text), "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return FALSE;
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF and comes back from
    // GetProfileInt as that UINT, which the caller casts to int.
    DWORD value = (DWORD)nValue;
    return ::RegSetValueExA(key.key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof(value)) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString fallback(lpszDefault ? lpszDefault : "");
    if (!lpszSection || !lpszEntry)
        return fallback;
    if (!m_pszRegistryKey) {
        // An .INI value is cut at 4095 characters.
        char text[4096];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, fallback, text, sizeof(text), m_pszProfileName);
        return CString(text);
    }
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return fallback;
    DWORD type = 0, size = 0;
    std::unique_ptr<BYTE[]> data;
    // REG_EXPAND_SZ is accepted, but its environment variables are returned unexpanded.
    if (!QueryValue(key.key, lpszEntry, type, data, size) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    return CString(reinterpret_cast<const char*>(data.get()));
}

// A null entry deletes the whole section and a null value deletes the one entry. The .INI call
// follows the same convention, so both stores behave alike.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszEntry) {
        // The application key is opened rather than the section, which GetSectionKey would create
        // just to be deleted.
        KeyCloser app{GetAppRegistryKey()};
        if (!app.key)
            return FALSE;
        DWORD rc = ::SHDeleteKeyA(app.key, lpszSection);
        // Deleting something that is not there counts as success.
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return FALSE;
    if (!lpszValue) {
        LONG rc = ::RegDeleteValueA(key.key, lpszEntry);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    // The stored length includes the terminating NUL, as REG_SZ expects.
    return ::RegSetValueExA(key.key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                            (DWORD)strlen(lpszValue) + 1) == ERROR_SUCCESS;
}

// On success the caller owns the buffer and frees it with delete[]. An empty value succeeds with a
// non-null buffer and a count of 0. There is no .INI form, so without a registry key this fails.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    // The outputs are cleared before any test, so they hold null and 0 after every failure.
    if (ppData)
        *ppData = nullptr;
    if (pBytes)
        *pBytes = 0;
    if (!lpszSection || !lpszEntry || !ppData || !pBytes || !m_pszRegistryKey)
        return FALSE;
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return FALSE;
    DWORD type = 0, size = 0;
    std::unique_ptr<BYTE[]> data;
    if (!QueryValue(key.key, lpszEntry, type, data, size) || type != REG_BINARY)
        return FALSE;
    *ppData = new (std::nothrow) BYTE[size ? size : 1];
    if (!*ppData)
        return FALSE;
    memcpy(*ppData, data.get(), size);
    *pBytes = size;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // Null data is accepted only with a length of zero, which stores an empty value.
    if (!lpszSection || !lpszEntry || (!pData && nBytes) || !m_pszRegistryKey)
        return FALSE;
    KeyCloser key{GetSectionKey(lpszSection)};
    if (!key.key)
        return FALSE;
    return ::RegSetValueExA(key.key, lpszEntry, 0, REG_BINARY, pData, nBytes) == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    // Dropping the old list lets this be called again with another size; changes not yet written
    // are lost. A size of 0 leaves no list at all.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU != 0) {
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", (int)m_nNumPreviewPages);
}

// ---------------------------------------------------------------------------
// CRecentFileList
// ---------------------------------------------------------------------------
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize < 1 ? 1 : (nSize > 16 ? 16 : nSize)), m_arrNames((size_t)m_nSize),
      m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"), m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen)
{
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return;
    // Made absolute so that relative and full spellings of one file match as the same entry.
    CString path = fw::FullPath(lpszPathName);
    if (!IsInProfileSize(path))
        return;
    // A new path takes the last slot's place, which drops the oldest entry. With A, B, C, D,
    // adding C finds slot 2 and gives C, A, B, D; adding E instead uses slot 3 and gives E, A, B,
    // C.
    int found = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // The later names move up so that no gap is left; UpdateMenu stops at the first empty slot.
    for (int i = nIndex; i + 1 < m_nSize; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    for (CString& name : m_arrNames)
        name.Empty();
    if (!app)
        return;
    // Counted apart from i to close gaps: if only File1 and File3 are stored, they land in slots 0
    // and 1.
    int filled = 0;
    for (int i = 0; i < m_nSize; ++i) {
        char entry[64];
        snprintf(entry, sizeof(entry), m_strEntryFormat, i + 1);
        CString value = app->GetProfileString(m_strSectionName, entry);
        if (!value.IsEmpty() && IsInProfileSize(value))
            m_arrNames[filled++] = value;
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        char entry[64];
        snprintf(entry, sizeof(entry), m_strEntryFormat, i + 1);
        // Empty slots delete their entries; otherwise names removed from the list would return at
        // the next ReadList.
        if (m_arrNames[i].IsEmpty())
            app->WriteProfileString(m_strSectionName, entry, nullptr);
        else
            app->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    // UpdateMenu takes this FALSE as the end of the list.
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];
    CString name = fw::FileNameOf(path);
    CString folder = path.Left(path.GetLength() - name.GetLength());
    CString curDir = lpszCurDir ? CString(lpszCurDir).Left(nCurDir) : CString();
    // folder keeps its trailing backslash, so the current directory needs one for the comparison.
    // A drive root such as "C:\" already has it.
    if (!curDir.IsEmpty() && curDir[curDir.GetLength() - 1] != '\\')
        curDir += '\\';
    if (!curDir.IsEmpty() && folder.CompareNoCase(curDir) == 0) {
        strName = name;
        return TRUE;
    }
    if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength) {
        strName = path;
        return TRUE;
    }
    // Too long: the root, "...", and as many trailing folders as fit.
    int rootEnd = 0;
    if (path.GetLength() >= 3 && path[1] == ':' && path[2] == '\\')
        rootEnd = 3;
    else if (path.Left(2) == "\\\\") {
        // For "\\srv\share\dir\a.txt" the backslashes are found at 5 and 11, so rootEnd is 12 and
        // the root is "\\srv\share\".
        int server = path.Find('\\', 2);
        int share = server < 0 ? -1 : path.Find('\\', server + 1);
        rootEnd = share < 0 ? 0 : share + 1;
    }
    CString root = path.Left(rootEnd);
    CString tail = name;
    CString rest = folder.Mid(rootEnd);
    // Moves folders from the end of rest to the front of tail while they fit. With a limit of 20,
    // "C:\one\two\three\a.txt" first takes "three\a.txt" (3 + 4 + 11 = 18), then rejects
    // "two\three\a.txt" (22), giving "C:\...\three\a.txt".
    for (;;) {
        if (rest.GetLength() <= 1)
            break;
        CString trimmed = rest.Left(rest.GetLength() - 1);
        int cut = trimmed.ReverseFind('\\');
        CString part = trimmed.Mid(cut + 1) + "\\" + tail;
        // The 4 is the length of "...\".
        if (root.GetLength() + 4 + part.GetLength() > m_nMaxDisplayLength)
            break;
        tail = part;
        rest = trimmed.Left(cut + 1);
    }
    CString shortened = root + "...\\" + tail;
    // When even the shortest form is too long, the bare name is used, though it may itself exceed
    // the limit.
    if (shortened.GetLength() > m_nMaxDisplayLength && bAtLeastName)
        shortened = name;
    strName = shortened;
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return;
    HMENU menu = pCmdUI->m_pMenu ? pCmdUI->m_pMenu->GetSafeHmenu() : nullptr;
    UINT firstId = pCmdUI->m_nID;
    // The placeholder's caption must be saved before the first update deletes that item; it is put
    // back when the list is empty.
    if (m_strOriginal.IsEmpty() && menu) {
        char text[256] = "";
        ::GetMenuStringA(menu, firstId, text, sizeof(text), MF_BYCOMMAND);
        m_strOriginal = text;
    }
    // The names have no gaps, so the first slot alone tells whether the list is empty.
    bool empty = m_arrNames[0].IsEmpty();
    if (menu) {
        // Entries from an earlier update go; the first item stays as the
        // placeholder when the list is empty.
        for (int i = empty ? 1 : 0; i < m_nSize; ++i)
            ::DeleteMenu(menu, firstId + i, MF_BYCOMMAND);
    }
    if (empty) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        // Items may have been deleted above, so the caller's item count is refreshed.
        if (menu)
            pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(menu);
        return;
    }
    if (!menu)
        return;

    char curDir[MAX_PATH] = "";
    DWORD curLen = ::GetCurrentDirectoryA(MAX_PATH, curDir);
    // When the buffer is too small the call returns the size it needs and no usable path, so the
    // directory is treated as unknown.
    if (curLen >= MAX_PATH)
        curLen = 0;
    UINT index = pCmdUI->m_nIndex;
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i, curDir, (int)curLen))
            break;
        // A single ampersand would mark a menu shortcut: "R&D.txt" must be passed as "R&&D.txt" to
        // show correctly.
        name.Replace("&", "&&");
        char number[16];
        // The ampersand makes the first digit the shortcut key. With m_nStart at 0, the first item
        // begins with "1".
        snprintf(number, sizeof(number), "&%u ", (unsigned)(i + 1 + m_nStart));
        CString text = CString(number) + name;
        ::InsertMenuA(menu, index++, MF_STRING | MF_BYPOSITION, firstId + i, text);
    }
    // Left on the last inserted item, because the menu update loop adds one before going on; it
    // then continues after the new entries.
    pCmdUI->m_nIndex = index - 1;
    pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(menu);
    // Marks the command as handled, so the framework does not disable it for want of a handler.
    pCmdUI->m_bEnableChanged = TRUE;
}
