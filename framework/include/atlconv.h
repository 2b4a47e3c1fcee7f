// String conversion classes: CA2W, CW2A and their T/C forms for the ANSI build.
// Each object holds the converted text (in a buffer of its own, or on the heap
// for long texts) for as long as it lives. The code page defaults to the
// thread's ANSI code page. A null input gives a null output.
// CA2W raises COleException when the text holds a byte sequence that is invalid
// in the code page; CW2A replaces unrepresentable characters with the code
// page's default character. Both raise CMemoryException when memory runs out.
#pragma once
#include "fw/base/winver.h"
#include <windows.h>
#include "fw/base/exception.h"

namespace fw {
// Converts psz into buffer (nBuffer characters) or, when that is too small, into
// a heap block the caller frees with delete[]; returns the text it wrote.
LPWSTR MultiByteToWide(LPCSTR psz, UINT nCodePage, LPWSTR buffer, int nBuffer);
LPSTR WideToMultiByte(LPCWSTR psz, UINT nCodePage, LPSTR buffer, int nBuffer);
LPSTR CopyMultiByte(LPCSTR psz, LPSTR buffer, int nBuffer);
LPWSTR CopyWide(LPCWSTR psz, LPWSTR buffer, int nBuffer);
}

// Multibyte text in nCodePage -> UTF-16.
template <int t_nBufferLength = 128>
class CA2WEX {
public:
    CA2WEX(LPCSTR psz, UINT nCodePage = CP_THREAD_ACP)
        : m_psz(fw::MultiByteToWide(psz, nCodePage, m_szBuffer, t_nBufferLength)) {}
    ~CA2WEX() { if (m_psz != m_szBuffer) delete[] m_psz; }
    CA2WEX(const CA2WEX&) = delete;
    CA2WEX& operator=(const CA2WEX&) = delete;
    operator LPWSTR() const noexcept { return m_psz; }

    LPWSTR m_psz;
    wchar_t m_szBuffer[t_nBufferLength];
};

// UTF-16 -> multibyte text in nCodePage.
template <int t_nBufferLength = 128>
class CW2AEX {
public:
    CW2AEX(LPCWSTR psz, UINT nCodePage = CP_THREAD_ACP)
        : m_psz(fw::WideToMultiByte(psz, nCodePage, m_szBuffer, t_nBufferLength)) {}
    ~CW2AEX() { if (m_psz != m_szBuffer) delete[] m_psz; }
    CW2AEX(const CW2AEX&) = delete;
    CW2AEX& operator=(const CW2AEX&) = delete;
    operator LPSTR() const noexcept { return m_psz; }

    LPSTR m_psz;
    char m_szBuffer[t_nBufferLength];
};

// A writable copy of multibyte text (the code page is accepted and ignored).
template <int t_nBufferLength = 128>
class CA2AEX {
public:
    CA2AEX(LPCSTR psz, UINT nCodePage = CP_THREAD_ACP)
        : m_psz(fw::CopyMultiByte(psz, m_szBuffer, t_nBufferLength)) { (void)nCodePage; }
    ~CA2AEX() { if (m_psz != m_szBuffer) delete[] m_psz; }
    CA2AEX(const CA2AEX&) = delete;
    CA2AEX& operator=(const CA2AEX&) = delete;
    operator LPSTR() const noexcept { return m_psz; }

    LPSTR m_psz;
    char m_szBuffer[t_nBufferLength];
};

// A writable copy of UTF-16 text.
template <int t_nBufferLength = 128>
class CW2WEX {
public:
    CW2WEX(LPCWSTR psz, UINT nCodePage = CP_THREAD_ACP)
        : m_psz(fw::CopyWide(psz, m_szBuffer, t_nBufferLength)) { (void)nCodePage; }
    ~CW2WEX() { if (m_psz != m_szBuffer) delete[] m_psz; }
    CW2WEX(const CW2WEX&) = delete;
    CW2WEX& operator=(const CW2WEX&) = delete;
    operator LPWSTR() const noexcept { return m_psz; }

    LPWSTR m_psz;
    wchar_t m_szBuffer[t_nBufferLength];
};

// Read-only text of the same character type: no copy is made.
template <int t_nBufferLength = 128>
class CA2CAEX {
public:
    CA2CAEX(LPCSTR psz, UINT nCodePage = CP_THREAD_ACP) noexcept : m_psz(psz) { (void)nCodePage; }
    CA2CAEX(const CA2CAEX&) = delete;
    CA2CAEX& operator=(const CA2CAEX&) = delete;
    operator LPCSTR() const noexcept { return m_psz; }

    LPCSTR m_psz;
};

template <int t_nBufferLength = 128>
class CW2CWEX {
public:
    CW2CWEX(LPCWSTR psz, UINT nCodePage = CP_THREAD_ACP) noexcept : m_psz(psz) { (void)nCodePage; }
    CW2CWEX(const CW2CWEX&) = delete;
    CW2CWEX& operator=(const CW2CWEX&) = delete;
    operator LPCWSTR() const noexcept { return m_psz; }

    LPCWSTR m_psz;
};

typedef CA2WEX<> CA2W;
typedef CW2AEX<> CW2A;
typedef CA2AEX<> CA2A;
typedef CW2WEX<> CW2W;
typedef CA2CAEX<> CA2CA;
typedef CW2CWEX<> CW2CW;
typedef CA2WEX<> CA2CW;
typedef CW2AEX<> CW2CA;

// TCHAR is char in this build.
typedef CA2AEX<> CA2T;
typedef CA2AEX<> CT2A;
typedef CA2CAEX<> CA2CT;
typedef CA2CAEX<> CT2CA;
typedef CW2AEX<> CW2T;
typedef CW2AEX<> CW2CT;
typedef CA2WEX<> CT2W;
typedef CA2WEX<> CT2CW;
typedef CA2AEX<> CT2T;
typedef CA2CAEX<> CT2CT;
