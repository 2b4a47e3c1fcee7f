// CStringT<char> (CString, CStringA) and CStringT<wchar_t> (CStringW): growable
// strings with CStringT's members. Conversions between the two character types
// use the thread's ANSI code page. Running out of memory raises CMemoryException;
// an index outside the string raises CInvalidArgException.
#pragma once
#include "fw/base/winver.h"
#include <windows.h>
#include <oleauto.h>
#include <cstdarg>
#include <type_traits>
#include <utility>
#include "fw/base/defs.h"

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();

// The module whose string table LoadString reads; the executable unless set.
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);

template <typename BaseType> class CStringT;

namespace fw {
template <typename T> struct OtherChar;
template <> struct OtherChar<char> { typedef wchar_t type; };
template <> struct OtherChar<wchar_t> { typedef char type; };

template <typename A> struct IsCStringT : std::false_type {};
template <typename T> struct IsCStringT<CStringT<T>> : std::true_type {};

// What a formatting argument travels through "..." as: a string's text, or the
// argument itself (arrays as pointers).
template <typename A>
auto FormatArg(const A& a) noexcept
{
    if constexpr (IsCStringT<A>::value)
        return a.GetString();
    else
        return a;
}
}

template <typename BaseType>
class CStringT {
public:
    typedef BaseType XCHAR;
    typedef BaseType* PXSTR;
    typedef const BaseType* PCXSTR;
    typedef typename fw::OtherChar<BaseType>::type YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    // Constructors. A string argument may be MAKEINTRESOURCE(id): the string
    // table entry id is loaded then.
    CStringT() noexcept = default;
    CStringT(const CStringT& src);
    CStringT(CStringT&& src) noexcept;
    CStringT(PCXSTR psz);
    CStringT(PCYSTR psz);
    CStringT(PCXSTR pch, int nLength);
    CStringT(PCYSTR pch, int nLength);
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    CStringT(const CStringT<YCHAR>& src) : CStringT(src.GetString(), src.GetLength()) {}
    ~CStringT();

    CStringT& operator=(const CStringT& src);
    CStringT& operator=(CStringT&& src) noexcept;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(XCHAR ch);
    CStringT& operator=(const CStringT<YCHAR>& src) { return *this = CStringT(src); }

    // Attributes
    int GetLength() const noexcept { return m_nLength; }
    int GetAllocLength() const noexcept { return m_nAlloc; }
    bool IsEmpty() const noexcept { return m_nLength == 0; }
    PCXSTR GetString() const noexcept { return m_pszData ? m_pszData : EmptyText(); }
    operator PCXSTR() const noexcept { return GetString(); }
    XCHAR GetAt(int iChar) const;
    XCHAR operator[](int iChar) const { return GetAt(iChar); }
    void SetAt(int iChar, XCHAR ch);

    // Buffer access: the buffer holds at least nMinBufferLength characters and
    // a terminator; ReleaseBuffer(-1) takes the length up to the first null.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    void Preallocate(int nLength);
    void FreeExtra() {}
    void Truncate(int nNewLength);
    void Empty() noexcept;
    void SetString(PCXSTR psz);
    void SetString(PCXSTR pch, int nLength);

    // Comparison: negative, zero or positive, like strcmp.
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    // Building
    void Append(PCXSTR psz);
    void Append(PCXSTR pch, int nLength);
    void Append(const CStringT& str) { Append(str.GetString(), str.GetLength()); }
    void AppendChar(XCHAR ch) { Append(&ch, 1); }
    CStringT& operator+=(const CStringT& str) { Append(str); return *this; }
    CStringT& operator+=(PCXSTR psz) { Append(psz); return *this; }
    CStringT& operator+=(XCHAR ch) { AppendChar(ch); return *this; }
    CStringT& operator+=(PCYSTR psz) { Append(CStringT(psz)); return *this; }
    // These return the new length.
    int Insert(int iIndex, PCXSTR psz);
    int Insert(int iIndex, XCHAR ch) { return Insert(iIndex, CStringT(ch).GetString()); }
    int Delete(int iIndex, int nCount = 1);
    // These return how many characters or substrings they replaced or removed.
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Replace(XCHAR chOld, XCHAR chNew);
    int Remove(XCHAR chRemove);

    // Searching: the index found, or -1.
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int FindOneOf(PCXSTR pszCharSet) const;
    int ReverseFind(XCHAR ch) const;

    // Extraction: counts outside the string are clamped to it.
    CStringT Left(int nCount) const;
    CStringT Right(int nCount) const;
    CStringT Mid(int iFirst) const { return Mid(iFirst, GetLength()); }
    CStringT Mid(int iFirst, int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    // Skips delimiters from iStart, returns the token up to the next delimiter and
    // moves iStart past it; when only delimiters remain, returns an empty string
    // and sets iStart to -1.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Changing in place
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);
    CStringT& MakeLower();
    CStringT& MakeUpper();
    CStringT& MakeReverse();

    // printf-style formatting (Microsoft's conversions: %s takes this type's
    // strings). A CStringT argument is passed on as its text; other arguments
    // must be numbers or pointers.
    template <typename... Args>
    void Format(PCXSTR pszFormat, const Args&... args)
    {
        CheckFormatArgs<Args...>();
        FormatRaw(pszFormat, fw::FormatArg(args)...);
    }
    template <typename... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CheckFormatArgs<Args...>();
        FormatIdRaw(nFormatID, fw::FormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        CheckFormatArgs<Args...>();
        AppendFormatRaw(pszFormat, fw::FormatArg(args)...);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormatV(PCXSTR pszFormat, va_list args);

    // Resources and COM
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    // A new BSTR with the text; the caller frees it with SysFreeString.
    BSTR AllocSysString() const;

private:
    template <typename... Args>
    static constexpr void CheckFormatArgs()
    {
        static_assert((std::is_scalar<decltype(fw::FormatArg(std::declval<const Args&>()))>::value && ...),
                      "Format takes numbers, pointers and strings only");
    }
    void __cdecl FormatRaw(PCXSTR pszFormat, ...);
    void __cdecl FormatIdRaw(UINT nFormatID, ...);
    void __cdecl AppendFormatRaw(PCXSTR pszFormat, ...);
    static PCXSTR EmptyText() noexcept;
    void Reserve(int nLength);
    void SetLength(int nLength) noexcept;
    void Assign(PCYSTR pch, int nLength);
    bool LoadFromResourceId(const void* psz);

    PXSTR m_pszData = nullptr;
    int m_nLength = 0;
    int m_nAlloc = 0;
};

typedef CStringT<char> CStringA;
typedef CStringT<wchar_t> CStringW;
typedef CStringA CString;

extern template class CStringT<char>;
extern template class CStringT<wchar_t>;

// Concatenation and comparison.
template <typename T>
CStringT<T> operator+(const CStringT<T>& a, const CStringT<T>& b)
{
    CStringT<T> s(a);
    s.Append(b);
    return s;
}
template <typename T>
CStringT<T> operator+(const CStringT<T>& a, const T* b)
{
    CStringT<T> s(a);
    s.Append(b);
    return s;
}
template <typename T>
CStringT<T> operator+(const T* a, const CStringT<T>& b)
{
    CStringT<T> s(a);
    s.Append(b);
    return s;
}
template <typename T>
CStringT<T> operator+(const CStringT<T>& a, T b)
{
    CStringT<T> s(a);
    s.AppendChar(b);
    return s;
}
template <typename T>
CStringT<T> operator+(T a, const CStringT<T>& b)
{
    CStringT<T> s(a);
    s.Append(b);
    return s;
}

template <typename T> bool operator==(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) == 0; }
template <typename T> bool operator==(const CStringT<T>& a, const T* b) { return a.Compare(b) == 0; }
template <typename T> bool operator==(const T* a, const CStringT<T>& b) { return b.Compare(a) == 0; }
template <typename T> bool operator!=(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) != 0; }
template <typename T> bool operator!=(const CStringT<T>& a, const T* b) { return a.Compare(b) != 0; }
template <typename T> bool operator!=(const T* a, const CStringT<T>& b) { return b.Compare(a) != 0; }
template <typename T> bool operator<(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) < 0; }
template <typename T> bool operator<(const CStringT<T>& a, const T* b) { return a.Compare(b) < 0; }
template <typename T> bool operator>(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) > 0; }
template <typename T> bool operator>(const CStringT<T>& a, const T* b) { return a.Compare(b) > 0; }
template <typename T> bool operator<=(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) <= 0; }
template <typename T> bool operator>=(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) >= 0; }
