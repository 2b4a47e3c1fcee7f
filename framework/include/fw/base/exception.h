// The framework's exceptions, thrown as pointers and released by the catcher:
// `catch (CException* e) { e->Delete(); }`. CException, CSimpleException,
// CMemoryException, CNotSupportedException, CInvalidArgException,
// CResourceException, CUserException, COleException, CFileException.
#pragma once
#include <windows.h>
#include "fw/base/object.h"
#include "fw/base/string.h"

// Base of every framework exception.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() noexcept : m_bAutoDelete(TRUE) {}
    explicit CException(BOOL bAutoDelete) noexcept : m_bAutoDelete(bAutoDelete) {}

    // Frees the exception unless it is a static one (the memory exception).
    void Delete();
    // Copies the message (cut to nMaxError - 1 characters) into lpszError.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // Shows the message in a message box, only when called; returns the box's answer.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// An exception whose message is one fixed text.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException() noexcept = default;
    explicit CSimpleException(BOOL bAutoDelete) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

protected:
    virtual LPCSTR Text() const;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() noexcept = default;
    explicit CMemoryException(BOOL bAutoDelete) noexcept : CSimpleException(bAutoDelete) {}
protected:
    LPCSTR Text() const override;
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
protected:
    LPCSTR Text() const override;
};

class CInvalidArgException : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
protected:
    LPCSTR Text() const override;
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
protected:
    LPCSTR Text() const override;
};

// Thrown after the user has already been told (for instance by data validation).
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
protected:
    LPCSTR Text() const override;
};

// A failed COM or OLE operation; m_sc holds its HRESULT.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    COleException() noexcept : m_sc(S_OK) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    // The HRESULT an exception stands for: m_sc of an OLE exception,
    // E_OUTOFMEMORY, E_NOTIMPL, E_INVALIDARG for the others, E_UNEXPECTED otherwise.
    static SCODE PASCAL Process(const CException* pAnyException);

    SCODE m_sc;
};

// A failed file operation: m_cause is one of the causes below, m_lOsError the Win32 error.
class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
        invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
        lockViolation, diskFull, endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    // The cause that matches a Win32 error code.
    static int PASCAL OsErrorToException(LONG lOsError);
    static void PASCAL ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// Raise the exceptions above; none of them returns.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
