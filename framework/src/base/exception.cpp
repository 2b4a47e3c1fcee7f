// The framework's exceptions: messages, the OS-error mapping of file
// exceptions, and the AfxThrow functions.
#include "fw/base/exception.h"
#include <cstring>
#include <new>

// Gives each exception class its message text, translates between Win32 errors, file causes and
// HRESULTs, and raises exceptions. The AfxThrow functions throw pointers, mostly to heap objects,
// so a handler that ends the exception calls Delete, which frees only objects marked for it. Every
// path that cannot allocate its exception ends in the static memory exception. Message texts reach
// the caller through CopyMessage, which ReportError relies on when it shows them in a message box.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// The help context is cleared even when there is no buffer to fill. Text that is too long is cut
// to nMaxError - 1 characters and still terminated, so the result is TRUE for a shortened message
// too.
BOOL CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    lstrcpynA(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}

// The system's text for a Win32 error or HRESULT, without the trailing line break.
CString SystemMessage(DWORD code)
{
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
    // hence the cast of &text and the LocalFree below. IGNORE_INSERTS leaves placeholders such as
    // %1 as they are, since no arguments are passed for them.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString s;
    if (n != 0 && text != nullptr) {
        s = text;
        s.TrimRight();
    }
    if (text)
        ::LocalFree(text);
    // A code the system has no text for still gives a message: 0x20000001 becomes "Error
    // 0x20000001."
    if (s.IsEmpty())
        s.Format("Error 0x%08lX.", static_cast<unsigned long>(code));
    return s;
}

// Raising an exception must not fail for lack of memory: fall back on the
// static memory exception.
template <class E, class... Args>
[[noreturn]] void Raise(Args... args)
{
    E* e = new (std::nothrow) E(args...);
    if (e == nullptr)
        AfxThrowMemoryException();
    throw e;
}

} // namespace

// Handlers use this instead of the delete operator because the pointer they caught may be to a
// static object.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The base class has no text: it leaves an empty string and returns FALSE, which sends ReportError
// to its fallback.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512];
    if (!GetErrorMessage(text, sizeof(text))) {
        CString s;
        // The caller's string resource is used only when the exception has no message of its own;
        // the fixed text covers a missing or unloadable one.
        if (nMessageID == 0 || !s.LoadString(nMessageID))
            s = "No error message is available.";
        lstrcpynA(text, s.GetString(), sizeof(text));
    }
    return ::MessageBoxA(::GetActiveWindow(), text, nullptr, nType);
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage(Text(), lpszError, nMaxError, pnHelpContext);
}

LPCSTR CSimpleException::Text() const { return "An unknown error has occurred."; }
LPCSTR CMemoryException::Text() const { return "Out of memory."; }
LPCSTR CNotSupportedException::Text() const { return "An unsupported operation was attempted."; }
LPCSTR CInvalidArgException::Text() const { return "Encountered an improper argument."; }
LPCSTR CResourceException::Text() const { return "A required resource was unavailable."; }
LPCSTR CUserException::Text() const { return "The operation was stopped."; }

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The temporary CString lives until the end of the full expression, so the pointer from
    // GetString stays valid during the copy.
    return CopyMessage(SystemMessage(static_cast<DWORD>(m_sc)).GetString(), lpszError, nMaxError, pnHelpContext);
}

// Turns a caught exception into a status code to return. Only an OLE exception carries its own
// code; kinds without a mapping here, file and user exceptions among them, become E_UNEXPECTED, as
// does null.
SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    if (pAnyException == nullptr)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException)))
        return E_INVALIDARG;
    return E_UNEXPECTED;
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // An OS error of -1 means that none was recorded, so the general text is used. The file name
    // goes in front, as in "a.txt: " followed by the system's text.
    CString s = m_lOsError != -1 ? SystemMessage(static_cast<DWORD>(m_lOsError)) : CString("A file error has occurred.");
    if (!m_strFileName.IsEmpty())
        s = m_strFileName + ": " + s;
    return CopyMessage(s.GetString(), lpszError, nMaxError, pnHelpContext);
}

// Several OS errors share one cause, so the mapping cannot be reversed; m_lOsError keeps the exact
// code for the message.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    // A file that already exists counts as denied access, the same as a write-protected disk.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_CRC:
    case ERROR_NOT_READY:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    // Returns normally for error 0, so a caller may pass a result code without testing it first.
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AFXAPI AfxThrowMemoryException()
{
    // Static: raising it needs no memory, and Delete leaves it alone.
    static CMemoryException memoryException(FALSE);
    throw &memoryException;
}

void AFXAPI AfxThrowNotSupportedException() { Raise<CNotSupportedException>(); }
void AFXAPI AfxThrowInvalidArgException() { Raise<CInvalidArgException>(); }
void AFXAPI AfxThrowResourceException() { Raise<CResourceException>(); }
void AFXAPI AfxThrowUserException() { Raise<CUserException>(); }

void AFXAPI AfxThrowOleException(SCODE sc)
{
    // Does not go through Raise because the status code is set after construction.
    COleException* e = new (std::nothrow) COleException;
    if (e == nullptr)
        AfxThrowMemoryException();
    e->m_sc = sc;
    throw e;
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    // The name is left out here and assigned inside the try block, where a failure can still free
    // the object.
    CFileException* e = new (std::nothrow) CFileException(cause, lOsError);
    if (e == nullptr)
        AfxThrowMemoryException();
    try {
        e->m_strFileName = lpszFileName;
    } catch (CException* inner) {
        // Copying the name may itself throw, for instance when memory runs out. The file exception
        // was not thrown yet and nobody else holds it, so it is deleted here and the inner
        // exception goes on in its place.
        delete e;
        throw inner;
    }
    throw e;
}
