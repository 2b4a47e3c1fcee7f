// The conversions behind atlconv.h's classes.
#include "atlconv.h"
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Converts null-terminated strings between a code page and UTF-16, or copies them unconverted,
// into a buffer the caller supplies. Text that does not fit goes into a block from new[] instead,
// so the caller compares the returned pointer with its own buffer and calls delete[] when they
// differ. A null string gives null back, and failures leave as framework exceptions.
template <typename T>
T* Allocate(int n)
{
    T* p = new (std::nothrow) T[static_cast<size_t>(n)];
    if (p == nullptr)
        AfxThrowMemoryException();
    return p;
}

// Must run straight after the failed call, before anything else can change the thread's last
// error. A last error of zero becomes E_FAIL, so the exception does not carry a success code.
[[noreturn]] void ThrowLastError()
{
    DWORD error = ::GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY)
        AfxThrowMemoryException();
    AfxThrowOleException(error ? HRESULT_FROM_WIN32(error) : E_FAIL);
}

// Strict where the code page allows it: some code pages take no flags at all.
int StrictToWide(UINT nCodePage, LPCSTR psz, LPWSTR out, int nOut)
{
    int n = ::MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, psz, -1, out, nOut);
    // The retry without flags accepts invalid bytes, which is the only way to convert on such code
    // pages.
    if (n == 0 && ::GetLastError() == ERROR_INVALID_FLAGS)
        n = ::MultiByteToWideChar(nCodePage, 0, psz, -1, out, nOut);
    return n;
}

} // namespace

namespace fw {

LPWSTR MultiByteToWide(LPCSTR psz, UINT nCodePage, LPWSTR buffer, int nBuffer)
{
    if (psz == nullptr)
        return nullptr;
    // The length of -1 makes the count include the terminator: "abc" needs 4 elements.
    int n = StrictToWide(nCodePage, psz, buffer, nBuffer);
    if (n != 0)
        return buffer;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        ThrowLastError();
    // A zero output size asks for the required length only; nothing is written.
    n = StrictToWide(nCodePage, psz, nullptr, 0);
    if (n == 0)
        ThrowLastError();
    LPWSTR p = Allocate<wchar_t>(n);
    if (StrictToWide(nCodePage, psz, p, n) == 0) {
        delete[] p;
        ThrowLastError();
    }
    return p;
}

LPSTR WideToMultiByte(LPCWSTR psz, UINT nCodePage, LPSTR buffer, int nBuffer)
{
    if (psz == nullptr)
        return nullptr;
    // Unlike the other direction this is not strict: a character the code page lacks is replaced
    // by its default character.
    int n = ::WideCharToMultiByte(nCodePage, 0, psz, -1, buffer, nBuffer, nullptr, nullptr);
    if (n != 0)
        return buffer;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        ThrowLastError();
    n = ::WideCharToMultiByte(nCodePage, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n == 0)
        ThrowLastError();
    LPSTR p = Allocate<char>(n);
    if (::WideCharToMultiByte(nCodePage, 0, psz, -1, p, n, nullptr, nullptr) == 0) {
        delete[] p;
        ThrowLastError();
    }
    return p;
}

LPSTR CopyMultiByte(LPCSTR psz, LPSTR buffer, int nBuffer)
{
    if (psz == nullptr)
        return nullptr;
    size_t n = std::strlen(psz) + 1;
    // With a buffer of 8, seven characters plus the terminator still fit; an eighth makes n 9 and
    // allocates.
    LPSTR p = n <= static_cast<size_t>(nBuffer) ? buffer : Allocate<char>(static_cast<int>(n));
    std::memcpy(p, psz, n);
    return p;
}

LPWSTR CopyWide(LPCWSTR psz, LPWSTR buffer, int nBuffer)
{
    if (psz == nullptr)
        return nullptr;
    size_t n = std::wcslen(psz) + 1;
    LPWSTR p = n <= static_cast<size_t>(nBuffer) ? buffer : Allocate<wchar_t>(static_cast<int>(n));
    std::memcpy(p, psz, n * sizeof(wchar_t));
    return p;
}

} // namespace fw
