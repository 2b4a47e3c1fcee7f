// CFileFindT's members for both character types.
#include "fw/base/filefind.h"
#include "fw/base/exception.h"

namespace {

// Left undefined on purpose: a character type without its own specialization below fails to
// compile instead of picking up the wrong API family.
template <typename T> struct Find;

// Binds the search members to the ANSI calls. CFileFindT reaches the system through these names
// when it searches, so its own code stays the same for both character types.
template <>
struct Find<char> {
    static HANDLE First(const char* name, WIN32_FIND_DATAA* data) { return ::FindFirstFileA(name, data); }
    static BOOL Next(HANDLE h, WIN32_FIND_DATAA* data) { return ::FindNextFileA(h, data); }
    static DWORD FullPath(const char* name, DWORD n, char* out) { return ::GetFullPathNameA(name, n, out, nullptr); }
    static constexpr const char* AllFiles = "*.*";
    static constexpr const char* Url = "file://";
};

template <>
struct Find<wchar_t> {
    static HANDLE First(const wchar_t* name, WIN32_FIND_DATAW* data) { return ::FindFirstFileW(name, data); }
    static BOOL Next(HANDLE h, WIN32_FIND_DATAW* data) { return ::FindNextFileW(h, data); }
    static DWORD FullPath(const wchar_t* name, DWORD n, wchar_t* out) { return ::GetFullPathNameW(name, n, out, nullptr); }
    static constexpr const wchar_t* AllFiles = L"*.*";
    static constexpr const wchar_t* Url = L"file://";
};

template <typename T>
bool IsSeparator(T ch)
{
    return ch == '\\' || ch == '/';
}

// The folder part of a pattern's full path: everything before its last separator.
template <typename T>
CStringT<T> RootOf(const T* pattern)
{
    CStringT<T> full;
    DWORD n = Find<T>::FullPath(pattern, 0, nullptr);
    // The path may change between the two calls; ask again while it grows.
    while (n != 0) {
        T* buffer = full.GetBuffer(static_cast<int>(n));
        // GetBuffer(n) leaves room for n characters plus a terminator, hence n + 1. On success the
        // call returns the length without the terminator, so got <= n means the path fitted; a
        // larger value is the size to ask for next.
        DWORD got = Find<T>::FullPath(pattern, n + 1, buffer);
        if (got <= n) {
            full.ReleaseBuffer(static_cast<int>(got));
            break;
        }
        full.ReleaseBuffer(0);
        n = got;
    }
    // The full path could not be sized, so the folder is cut from the pattern as given.
    if (n == 0)
        full = pattern;
    // ReverseFind steps over double-byte characters whose second byte equals a backslash.
    int back = full.ReverseFind(static_cast<T>('\\'));
    int front = full.ReverseFind(static_cast<T>('/'));
    // Both kinds of slash count, and the later one wins. With neither present both are -1 and the
    // root is empty.
    int cut = back > front ? back : front;
    return cut >= 0 ? full.Left(cut) : CStringT<T>();
}

} // namespace

template <typename T>
CFileFindT<T>::~CFileFindT()
{
    Close();
}

// Returns the object to its state before a search. Clearing the handle makes a second call
// harmless, which matters because FindFile, its error path and the destructor all come here.
template <typename T>
void CFileFindT<T>::Close() noexcept
{
    if (m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE)
        ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_bHasFound = false;
    m_strRoot.Empty();
}

// Starts a search but selects no entry: the first match goes into m_next, and the getters report
// nothing until FindNextFile has been called. A null name searches for *.* in the current
// directory.
template <typename T>
BOOL CFileFindT<T>::FindFile(PCXSTR pstrName, DWORD dwUnused)
{
    (void)dwUnused;
    Close();
    if (pstrName == nullptr)
        pstrName = Find<T>::AllFiles;
    HANDLE h = Find<T>::First(pstrName, &m_next);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hContext = h;
    // The handle is already stored here, so if building the root throws, Close releases it before
    // the exception goes on.
    try {
        m_strRoot = RootOf(pstrName);
    } catch (...) {
        Close();
        throw;
    }
    return TRUE;
}

// Runs one entry ahead. It makes the waiting entry current and then fetches its successor, so
// FALSE from an open search means that no entry follows, while the one just made current is still
// valid. With two matches the calls return TRUE, then FALSE, and the caller handles an entry after
// both.
template <typename T>
BOOL CFileFindT<T>::FindNextFile()
{
    if (m_hContext == nullptr)
        return FALSE;
    m_found = m_next;
    m_bHasFound = true;
    return Find<T>::Next(m_hContext, &m_next);
}

template <typename T>
ULONGLONG CFileFindT<T>::GetLength() const noexcept
{
    if (!m_bHasFound)
        return 0;
    // The cast comes before the shift because the high half has 32 bits. High 1 and low 5 give
    // 4294967301.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

template <typename T>
typename CFileFindT<T>::String CFileFindT<T>::GetFileName() const
{
    return m_bHasFound ? String(m_found.cFileName) : String();
}

template <typename T>
typename CFileFindT<T>::String CFileFindT<T>::GetFilePath() const
{
    if (!m_bHasFound)
        return String();
    String path = m_strRoot;
    if (path.IsEmpty() || !IsSeparator(path[path.GetLength() - 1]))
        path += static_cast<T>('\\');
    path += m_found.cFileName;
    return path;
}

// Cuts at the last dot: a.tar.gz gives a.tar, and a name without a dot is returned whole.
template <typename T>
typename CFileFindT<T>::String CFileFindT<T>::GetFileTitle() const
{
    String name = GetFileName();
    int dot = name.ReverseFind(static_cast<T>('.'));
    return dot >= 0 ? name.Left(dot) : name;
}

template <typename T>
typename CFileFindT<T>::String CFileFindT<T>::GetFileURL() const
{
    if (!m_bHasFound)
        return String();
    return String(Find<T>::Url) + GetFilePath();
}

template <typename T>
typename CFileFindT<T>::String CFileFindT<T>::GetRoot() const
{
    return m_strRoot;
}

template <typename T>
BOOL CFileFindT<T>::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

template <typename T>
BOOL CFileFindT<T>::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_found.ftLastAccessTime;
    return TRUE;
}

template <typename T>
BOOL CFileFindT<T>::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_found.ftCreationTime;
    return TRUE;
}

// One shared bit is enough; the mask need not match in full. Before the first FindNextFile the
// answer is FALSE.
template <typename T>
BOOL CFileFindT<T>::MatchesMask(DWORD dwMask) const noexcept
{
    return m_bHasFound && (m_found.dwFileAttributes & dwMask) != 0;
}

// True for the directory entries . and .. but not for names such as .git or ..., because the
// terminator is tested too.
template <typename T>
BOOL CFileFindT<T>::IsDots() const
{
    if (!IsDirectory())
        return FALSE;
    const T* name = m_found.cFileName;
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The member bodies live in this source file, so both character types are instantiated here for
// other code to link against.
template class CFileFindT<char>;
template class CFileFindT<wchar_t>;
