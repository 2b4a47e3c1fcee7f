// CStringT's members for both character types, the string-table reader and
// the resource handle. Multibyte text goes through the C runtime's _mbs*
// functions, so double-byte characters are never split.
#include "fw/base/string.h"
#include "fw/base/exception.h"
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <mbstring.h>
#include <new>
#include <utility>

namespace {

// Module searched for strings when the caller names none. Null means that AfxGetResourceHandle
// falls back to the module of the running program.
HINSTANCE g_resourceHandle = nullptr;

// The character-type specific primitives CStringT is written in.
template <typename T> struct Chars;

// The multibyte functions take unsigned char, so u and c cast on the way in and out. The cast to
// unsigned char in IsSpace is needed as well, because isspace is undefined for negative values
// other than EOF.
template <>
struct Chars<char> {
    typedef const unsigned char* U;
    static U u(const char* p) { return reinterpret_cast<U>(p); }
    static const char* c(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

    static int Length(const char* p) { return static_cast<int>(std::strlen(p)); }
    static int Compare(const char* a, const char* b) { return _mbscmp(u(a), u(b)); }
    static int CompareNoCase(const char* a, const char* b) { return _mbsicmp(u(a), u(b)); }
    static int Collate(const char* a, const char* b) { return _mbscoll(u(a), u(b)); }
    static int CollateNoCase(const char* a, const char* b) { return _mbsicoll(u(a), u(b)); }
    static const char* FindChar(const char* p, char ch) { return c(_mbschr(u(p), static_cast<unsigned char>(ch))); }
    static const char* FindString(const char* p, const char* sub) { return c(_mbsstr(u(p), u(sub))); }
    static const char* FindOneOf(const char* p, const char* set) { return c(_mbspbrk(u(p), u(set))); }
    static const char* FindLast(const char* p, char ch) { return c(_mbsrchr(u(p), static_cast<unsigned char>(ch))); }
    static int SpanIncluding(const char* p, const char* set) { return static_cast<int>(_mbsspn(u(p), u(set))); }
    static int SpanExcluding(const char* p, const char* set) { return static_cast<int>(_mbscspn(u(p), u(set))); }
    // Steps over one whole character, which may take two bytes. At a null it still moves by one,
    // so loops bounded by a length can pass an embedded null.
    static const char* Next(const char* p) { return *p ? c(_mbsinc(u(p))) : p + 1; }
    static bool IsSpace(const char* p) { return std::isspace(static_cast<unsigned char>(*p)) != 0; }
    static void Lower(char* p) { _mbslwr(reinterpret_cast<unsigned char*>(p)); }
    static void Upper(char* p) { _mbsupr(reinterpret_cast<unsigned char*>(p)); }
    static void Reverse(char* p) { _mbsrev(reinterpret_cast<unsigned char*>(p)); }
    static int FormatLength(const char* format, va_list args) { return _vscprintf(format, args); }
    static int FormatInto(char* buffer, int n, const char* format, va_list args)
    {
        return _vsnprintf(buffer, static_cast<size_t>(n), format, args);
    }
    // Characters needed for the other type's text, and the conversion itself.
    static int FromOtherLength(const wchar_t* p, int n)
    {
        return ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, nullptr, 0, nullptr, nullptr);
    }
    static int FromOther(char* out, int nOut, const wchar_t* p, int n)
    {
        return ::WideCharToMultiByte(CP_THREAD_ACP, 0, p, n, out, nOut, nullptr, nullptr);
    }
    static int OtherLength(const wchar_t* p) { return static_cast<int>(std::wcslen(p)); }
};

template <>
struct Chars<wchar_t> {
    static int Length(const wchar_t* p) { return static_cast<int>(std::wcslen(p)); }
    static int Compare(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
    static int CompareNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static int Collate(const wchar_t* a, const wchar_t* b) { return std::wcscoll(a, b); }
    static int CollateNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicoll(a, b); }
    static const wchar_t* FindChar(const wchar_t* p, wchar_t ch) { return std::wcschr(p, ch); }
    static const wchar_t* FindString(const wchar_t* p, const wchar_t* sub) { return std::wcsstr(p, sub); }
    static const wchar_t* FindOneOf(const wchar_t* p, const wchar_t* set) { return std::wcspbrk(p, set); }
    static const wchar_t* FindLast(const wchar_t* p, wchar_t ch) { return std::wcsrchr(p, ch); }
    static int SpanIncluding(const wchar_t* p, const wchar_t* set) { return static_cast<int>(std::wcsspn(p, set)); }
    static int SpanExcluding(const wchar_t* p, const wchar_t* set) { return static_cast<int>(std::wcscspn(p, set)); }
    static const wchar_t* Next(const wchar_t* p) { return p + 1; }
    static bool IsSpace(const wchar_t* p) { return std::iswspace(*p) != 0; }
    static void Lower(wchar_t* p) { _wcslwr(p); }
    static void Upper(wchar_t* p) { _wcsupr(p); }
    static void Reverse(wchar_t* p) { _wcsrev(p); }
    static int FormatLength(const wchar_t* format, va_list args) { return _vscwprintf(format, args); }
    static int FormatInto(wchar_t* buffer, int n, const wchar_t* format, va_list args)
    {
        return _vsnwprintf(buffer, static_cast<size_t>(n), format, args);
    }
    static int FromOtherLength(const char* p, int n) { return ::MultiByteToWideChar(CP_THREAD_ACP, 0, p, n, nullptr, 0); }
    static int FromOther(wchar_t* out, int nOut, const char* p, int n)
    {
        return ::MultiByteToWideChar(CP_THREAD_ACP, 0, p, n, out, nOut);
    }
    static int OtherLength(const char* p) { return static_cast<int>(std::strlen(p)); }
};

// The text of string-table entry id in hInstance (not terminated), or false.
bool FindStringResource(HINSTANCE hInstance, UINT id, const WCHAR** text, int* length)
{
    HRSRC block = ::FindResourceW(hInstance, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6));
    if (block == nullptr)
        return false;
    HGLOBAL loaded = ::LoadResource(hInstance, block);
    const WCHAR* p = loaded ? static_cast<const WCHAR*>(::LockResource(loaded)) : nullptr;
    if (p == nullptr)
        return false;
    const WCHAR* end = p + ::SizeofResource(hInstance, block) / sizeof(WCHAR);
    // A block holds 16 counted strings in a row.
    for (UINT i = 0; i < (id & 15); ++i) {
        if (p >= end)
            return false;
        // The first unit of an entry is its character count and the text follows directly, so this
        // lands on the next entry's count. An empty entry still takes up one unit.
        p += 1 + *p;
    }
    // An unused position has count zero and is reported as not found. The last test refuses an
    // entry whose text would run past the end of the block.
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return false;
    *text = p + 1;
    *length = *p;
    return true;
}

} // namespace

// Looks the fallback up at call time, so passing null to AfxSetResourceHandle brings the default
// back.
HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_resourceHandle ? g_resourceHandle : ::GetModuleHandleW(nullptr);
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_resourceHandle = hInstResource;
}

// One shared, terminated empty text. The comparison members use it in place of a null argument, so
// null compares like an empty string.
template <typename T>
typename CStringT<T>::PCXSTR CStringT<T>::EmptyText() noexcept
{
    static const T empty[1] = {0};
    return empty;
}

// Makes room for nLength characters plus a terminator and keeps the current text. It does not
// shrink the buffer. When it does allocate, the old buffer is freed, so pointers obtained earlier
// become invalid. Both failure checks throw before a member changes, leaving the string as it was.
template <typename T>
void CStringT<T>::Reserve(int nLength)
{
    if (nLength < 0)
        AfxThrowInvalidArgException();
    if (nLength <= m_nAlloc)
        return;
    int nAlloc = nLength;
    // Grows at least twofold so that repeated appends do not reallocate on each call. With room
    // for 10, asking for 11 gives 20, while asking for 50 gives exactly 50. The bound on m_nAlloc
    // keeps the doubling from overflowing int.
    if (m_nAlloc > 0 && m_nAlloc <= (INT_MAX - 1) / 2 && nAlloc < m_nAlloc * 2)
        nAlloc = m_nAlloc * 2;
    // Keeps the buffer's size in bytes, terminator included, within the range of int.
    if (nAlloc >= INT_MAX / static_cast<int>(sizeof(T)))
        AfxThrowMemoryException();
    T* p = new (std::nothrow) T[static_cast<size_t>(nAlloc) + 1];
    if (p == nullptr)
        AfxThrowMemoryException();
    if (m_nLength > 0)
        std::memcpy(p, m_pszData, static_cast<size_t>(m_nLength) * sizeof(T));
    p[m_nLength] = 0;
    delete[] m_pszData;
    m_pszData = p;
    m_nAlloc = nAlloc;
}

// Sets the length and writes the terminator at that position. It does no range check: the caller
// must have reserved room for nLength characters. Without a buffer the length to pass is 0.
template <typename T>
void CStringT<T>::SetLength(int nLength) noexcept
{
    m_nLength = nLength;
    if (m_pszData)
        m_pszData[nLength] = 0;
}

template <typename T>
CStringT<T>::CStringT(const CStringT& src)
{
    SetString(src.GetString(), src.GetLength());
}

// Takes over the buffer and leaves the source without one, as an empty string that can be used
// again. Clearing the source pointer is what stops both destructors from freeing the same memory.
template <typename T>
CStringT<T>::CStringT(CStringT&& src) noexcept
    : m_pszData(src.m_pszData), m_nLength(src.m_nLength), m_nAlloc(src.m_nAlloc)
{
    src.m_pszData = nullptr;
    src.m_nLength = src.m_nAlloc = 0;
}

// Goes through the assignment operator so that a resource id passed as a pointer works here too.
template <typename T>
CStringT<T>::CStringT(PCXSTR psz)
{
    *this = psz;
}

template <typename T>
CStringT<T>::CStringT(PCYSTR psz)
{
    *this = psz;
}

template <typename T>
CStringT<T>::CStringT(PCXSTR pch, int nLength)
{
    SetString(pch, nLength);
}

template <typename T>
CStringT<T>::CStringT(PCYSTR pch, int nLength)
{
    Assign(pch, nLength);
}

template <typename T>
CStringT<T>::CStringT(XCHAR ch, int nRepeat)
{
    if (nRepeat <= 0)
        return;
    Reserve(nRepeat);
    for (int i = 0; i < nRepeat; ++i)
        m_pszData[i] = ch;
    SetLength(nRepeat);
}

template <typename T>
CStringT<T>::~CStringT()
{
    delete[] m_pszData;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const CStringT& src)
{
    if (this != &src)
        SetString(src.GetString(), src.GetLength());
    return *this;
}

// The self test matters: without it the buffer would be freed and then taken over again.
template <typename T>
CStringT<T>& CStringT<T>::operator=(CStringT&& src) noexcept
{
    if (this != &src) {
        delete[] m_pszData;
        m_pszData = src.m_pszData;
        m_nLength = src.m_nLength;
        m_nAlloc = src.m_nAlloc;
        src.m_pszData = nullptr;
        src.m_nLength = src.m_nAlloc = 0;
    }
    return *this;
}

// Tells a MAKEINTRESOURCE value from a real pointer: such a value has no bits set above the low
// 16. True means that psz was an id and must not be read as text, even when no such string exists.
// The string is emptied first because LoadString leaves it unchanged on failure.
template <typename T>
bool CStringT<T>::LoadFromResourceId(const void* psz)
{
    if (psz == nullptr || !IS_INTRESOURCE(psz))
        return false;
    Empty();
    LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(psz)));
    return true;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(PCXSTR psz)
{
    if (!LoadFromResourceId(psz))
        SetString(psz);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(PCYSTR psz)
{
    if (!LoadFromResourceId(psz))
        Assign(psz, psz ? Chars<T>::OtherLength(psz) : 0);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(XCHAR ch)
{
    SetString(&ch, 1);
    return *this;
}

// Converts text of the other character type through the thread's code page. The result is built in
// a separate string and moved in at the end, so an allocation failure leaves the old text intact.
// If the conversion yields nothing, the string becomes empty.
template <typename T>
void CStringT<T>::Assign(PCYSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0) {
        Empty();
        return;
    }
    int n = Chars<T>::FromOtherLength(pch, nLength);
    CStringT s;
    if (n > 0) {
        s.Reserve(n);
        s.SetLength(Chars<T>::FromOther(s.m_pszData, n, pch, nLength));
    }
    *this = std::move(s);
}

template <typename T>
typename CStringT<T>::XCHAR CStringT<T>::GetAt(int iChar) const
{
    // An index equal to the length is accepted and reads the terminator. SetAt refuses that index,
    // because overwriting the terminator would leave the text without an end.
    if (iChar < 0 || iChar > m_nLength)
        AfxThrowInvalidArgException();
    return GetString()[iChar];
}

template <typename T>
void CStringT<T>::SetAt(int iChar, XCHAR ch)
{
    if (iChar < 0 || iChar >= m_nLength)
        AfxThrowInvalidArgException();
    m_pszData[iChar] = ch;
}

template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer()
{
    return GetBuffer(0);
}

// Gives writable access to at least the current length, whatever smaller size is asked for. The
// stored length does not follow what the caller writes, so ReleaseBuffer has to be called before
// other members are used.
template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer(int nMinBufferLength)
{
    Reserve(nMinBufferLength > m_nLength ? nMinBufferLength : m_nLength);
    // An empty string may have no buffer yet; reserving one character makes sure the caller gets a
    // writable pointer rather than null.
    if (m_pszData == nullptr)
        Reserve(1);
    return m_pszData;
}

// Sets the length at once, for callers that know it beforehand and fill in exactly that many
// characters. Characters added by growing are not initialized here.
template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBufferSetLength(int nLength)
{
    PXSTR p = GetBuffer(nLength);
    SetLength(nLength);
    return p;
}

// Ends direct writing begun with GetBuffer. A negative length means that the text is measured up
// to its first null; otherwise the given length is used, which lets the text contain nulls. A
// length beyond the reserved room throws.
template <typename T>
void CStringT<T>::ReleaseBuffer(int nNewLength)
{
    if (m_pszData == nullptr)
        return;
    if (nNewLength < 0) {
        // The caller may have written anywhere in the buffer; it ends at the first null.
        m_pszData[m_nAlloc] = 0;
        nNewLength = Chars<T>::Length(m_pszData);
    }
    if (nNewLength > m_nAlloc)
        AfxThrowInvalidArgException();
    SetLength(nNewLength);
}

template <typename T>
void CStringT<T>::ReleaseBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        AfxThrowInvalidArgException();
    ReleaseBuffer(nNewLength);
}

template <typename T>
void CStringT<T>::Preallocate(int nLength)
{
    Reserve(nLength);
}

// Can shorten the text but not extend it. The buffer keeps its size.
template <typename T>
void CStringT<T>::Truncate(int nNewLength)
{
    if (nNewLength < 0 || nNewLength > m_nLength)
        AfxThrowInvalidArgException();
    SetLength(nNewLength);
}

// Keeps the buffer, so filling the string again may need no allocation.
template <typename T>
void CStringT<T>::Empty() noexcept
{
    SetLength(0);
}

template <typename T>
void CStringT<T>::SetString(PCXSTR psz)
{
    SetString(psz, psz ? Chars<T>::Length(psz) : 0);
}

template <typename T>
void CStringT<T>::SetString(PCXSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0) {
        Empty();
        return;
    }
    // The source may lie inside this string's own buffer.
    if (m_pszData && pch >= m_pszData && pch <= m_pszData + m_nAlloc) {
        std::memmove(m_pszData, pch, static_cast<size_t>(nLength) * sizeof(T));
        SetLength(nLength);
        return;
    }
    // With the length at zero, Reserve does not copy the old text into a new buffer. The price is
    // that a failed allocation leaves the string empty.
    Empty();
    Reserve(nLength);
    std::memcpy(m_pszData, pch, static_cast<size_t>(nLength) * sizeof(T));
    SetLength(nLength);
}

// Uses the C runtime on terminated text, so characters after an embedded null do not take part.
// This also holds for the three comparisons below.
template <typename T>
int CStringT<T>::Compare(PCXSTR psz) const
{
    return Chars<T>::Compare(GetString(), psz ? psz : EmptyText());
}

template <typename T>
int CStringT<T>::CompareNoCase(PCXSTR psz) const
{
    return Chars<T>::CompareNoCase(GetString(), psz ? psz : EmptyText());
}

template <typename T>
int CStringT<T>::Collate(PCXSTR psz) const
{
    return Chars<T>::Collate(GetString(), psz ? psz : EmptyText());
}

template <typename T>
int CStringT<T>::CollateNoCase(PCXSTR psz) const
{
    return Chars<T>::CollateNoCase(GetString(), psz ? psz : EmptyText());
}

template <typename T>
void CStringT<T>::Append(PCXSTR psz)
{
    if (psz)
        Append(psz, Chars<T>::Length(psz));
}

template <typename T>
void CStringT<T>::Append(PCXSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0)
        return;
    // Written as a subtraction because the sum of the two lengths could itself overflow.
    if (nLength > INT_MAX - 1 - m_nLength)
        AfxThrowMemoryException();
    // Appending a piece of this string: keep it readable across the reallocation.
    if (m_pszData && pch >= m_pszData && pch <= m_pszData + m_nAlloc) {
        CStringT copy(pch, nLength);
        // The copy has its own buffer, so this nested call takes the ordinary path below.
        Append(copy.GetString(), nLength);
        return;
    }
    Reserve(m_nLength + nLength);
    std::memcpy(m_pszData + m_nLength, pch, static_cast<size_t>(nLength) * sizeof(T));
    SetLength(m_nLength + nLength);
}

// An index outside the text is moved to the nearer end. The result is put together in a second
// string, so psz may point into this one. Inserting cd at 2 in abef gives abcdef and returns the
// new length, 6.
template <typename T>
int CStringT<T>::Insert(int iIndex, PCXSTR psz)
{
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > m_nLength)
        iIndex = m_nLength;
    int n = psz ? Chars<T>::Length(psz) : 0;
    if (n > 0) {
        CStringT s(GetString(), iIndex);
        s.Append(psz, n);
        s.Append(GetString() + iIndex, m_nLength - iIndex);
        *this = std::move(s);
    }
    return m_nLength;
}

// A start beyond the end makes nCount negative here, and nothing is deleted. For abcdef, Delete(2,
// 3) moves the single f down to index 2, which leaves abf and returns 3.
template <typename T>
int CStringT<T>::Delete(int iIndex, int nCount)
{
    if (iIndex < 0)
        iIndex = 0;
    if (nCount > m_nLength - iIndex)
        nCount = m_nLength - iIndex;
    if (nCount > 0) {
        std::memmove(m_pszData + iIndex, m_pszData + iIndex + nCount,
                     static_cast<size_t>(m_nLength - iIndex - nCount) * sizeof(T));
        SetLength(m_nLength - nCount);
    }
    return m_nLength;
}

// Searching resumes behind the matched text, so replacements are not searched again: aaa with aa
// replaced by a becomes aa, with a count of 1. A null pszNew removes the matches. Both arguments
// may point into this string, because it stays untouched until the result is moved in.
template <typename T>
int CStringT<T>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    int nOld = pszOld ? Chars<T>::Length(pszOld) : 0;
    if (nOld == 0)
        return 0;
    int nNew = pszNew ? Chars<T>::Length(pszNew) : 0;
    CStringT s;
    int count = 0;
    PCXSTR p = GetString();
    for (PCXSTR hit; (hit = Chars<T>::FindString(p, pszOld)) != nullptr; p = hit + nOld) {
        s.Append(p, static_cast<int>(hit - p));
        s.Append(pszNew, nNew);
        ++count;
    }
    if (count > 0) {
        // The tail is measured from the stored length, so text behind an embedded null is carried
        // over although the search stops there.
        s.Append(p, static_cast<int>(GetString() + m_nLength - p));
        *this = std::move(s);
    }
    return count;
}

template <typename T>
int CStringT<T>::Replace(XCHAR chOld, XCHAR chNew)
{
    int count = 0;
    for (PCXSTR p = GetString(); *p; p = Chars<T>::Next(p)) {
        // The second test makes sure that *p is a complete character and not the first byte of a
        // double-byte one. In wide text it is true for each position.
        if (*p == chOld && Chars<T>::Next(p) == p + 1) {
            m_pszData[p - m_pszData] = chNew;
            ++count;
        }
    }
    return count;
}

// Closes the gaps in place: out does not get ahead of p, so unread characters are not overwritten.
// For banana without a, out ends at 3, the text is bnn, and the count is 6 - 3 = 3.
template <typename T>
int CStringT<T>::Remove(XCHAR chRemove)
{
    if (m_pszData == nullptr)
        return 0;
    PXSTR out = m_pszData;
    const T* end = m_pszData + m_nLength;
    for (const T* p = m_pszData; p < end;) {
        const T* next = Chars<T>::Next(p);
        // A double-byte character cut off at the end would carry next past the text.
        if (next > end)
            next = end;
        if (*p == chRemove && next == p + 1) {
            p = next;
            continue;
        }
        while (p < next)
            *out++ = *p++;
    }
    int count = m_nLength - static_cast<int>(out - m_pszData);
    SetLength(static_cast<int>(out - m_pszData));
    return count;
}

// The start and the result are positions in XCHAR units from the beginning of the string, not from
// iStart. For char text that means bytes.
template <typename T>
int CStringT<T>::Find(XCHAR ch, int iStart) const
{
    if (iStart < 0 || iStart >= m_nLength)
        return -1;
    PCXSTR p = Chars<T>::FindChar(GetString() + iStart, ch);
    return p ? static_cast<int>(p - GetString()) : -1;
}

template <typename T>
int CStringT<T>::Find(PCXSTR pszSub, int iStart) const
{
    // A start equal to the length is allowed here, unlike in the search for a single character, so
    // an empty pszSub is found at the very end.
    if (pszSub == nullptr || iStart < 0 || iStart > m_nLength)
        return -1;
    PCXSTR p = Chars<T>::FindString(GetString() + iStart, pszSub);
    return p ? static_cast<int>(p - GetString()) : -1;
}

template <typename T>
int CStringT<T>::FindOneOf(PCXSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    PCXSTR p = Chars<T>::FindOneOf(GetString(), pszCharSet);
    return p ? static_cast<int>(p - GetString()) : -1;
}

template <typename T>
int CStringT<T>::ReverseFind(XCHAR ch) const
{
    PCXSTR p = Chars<T>::FindLast(GetString(), ch);
    return p ? static_cast<int>(p - GetString()) : -1;
}

template <typename T>
CStringT<T> CStringT<T>::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= m_nLength)
        return *this;
    return CStringT(GetString(), nCount);
}

// Counts from the end: Right(2) of abcde starts at 5 - 2 = 3 and gives de. A negative count gives
// an empty string, and a count of at least the length gives the whole text.
template <typename T>
CStringT<T> CStringT<T>::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= m_nLength)
        return *this;
    return CStringT(GetString() + m_nLength - nCount, nCount);
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int iFirst, int nCount) const
{
    if (iFirst < 0)
        iFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (iFirst > m_nLength)
        return CStringT();
    // Compared by subtraction, so a very large nCount cannot overflow when it is meant as "to the
    // end".
    if (nCount > m_nLength - iFirst)
        nCount = m_nLength - iFirst;
    return CStringT(GetString() + iFirst, nCount);
}

template <typename T>
CStringT<T> CStringT<T>::SpanIncluding(PCXSTR pszCharSet) const
{
    return Left(pszCharSet ? Chars<T>::SpanIncluding(GetString(), pszCharSet) : 0);
}

// A null set excludes nothing, so the whole text is returned; SpanIncluding returns an empty
// string in that case.
template <typename T>
CStringT<T> CStringT<T>::SpanExcluding(PCXSTR pszCharSet) const
{
    return Left(pszCharSet ? Chars<T>::SpanExcluding(GetString(), pszCharSet) : m_nLength);
}

// Returns the next token and moves iStart behind the delimiter that ended it. For ;;a;b split at ;
// from 0, two delimiters are skipped, a is returned and iStart becomes 4; the next call returns b
// and sets 6; the one after that sets -1. A loop should test for -1, since calling again with it
// throws.
template <typename T>
CStringT<T> CStringT<T>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    if (iStart < 0)
        AfxThrowInvalidArgException();
    if (pszTokens == nullptr || *pszTokens == 0) {
        // No delimiters: the rest is one token. iStart moves to the end so that a
        // loop over the tokens ends.
        if (iStart < m_nLength) {
            CStringT rest(GetString() + iStart, m_nLength - iStart);
            iStart = m_nLength;
            return rest;
        }
    } else if (iStart < m_nLength) {
        PCXSTR place = GetString() + iStart;
        int skipped = Chars<T>::SpanIncluding(place, pszTokens);
        if (iStart + skipped < m_nLength) {
            int from = iStart + skipped;
            int count = Chars<T>::SpanExcluding(GetString() + from, pszTokens);
            iStart = from + count + 1;
            return CStringT(GetString() + from, count);
        }
    }
    iStart = -1;
    return CStringT();
}

// The right end goes first, so the move done by TrimLeft has fewer characters to shift.
template <typename T>
CStringT<T>& CStringT<T>::Trim()
{
    return TrimRight().TrimLeft();
}

template <typename T>
CStringT<T>& CStringT<T>::Trim(XCHAR chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename T>
CStringT<T>& CStringT<T>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

namespace {
// The start of the run at the end of [p, end) whose characters all pass test.
template <typename T, typename Test>
const T* TrailingRun(const T* p, const T* end, Test test)
{
    const T* run = nullptr;
    for (; p < end; p = Chars<T>::Next(p)) {
        if (test(p)) {
            if (run == nullptr)
                run = p;
        } else {
            run = nullptr;
        }
    }
    return run ? run : end;
}

template <typename T, typename Test>
const T* LeadingRun(const T* p, const T* end, Test test)
{
    while (p < end && test(p))
        p = Chars<T>::Next(p);
    // Next may step past end on an incomplete double-byte character, so the result is held at end.
    return p < end ? p : end;
}
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight()
{
    PCXSTR p = GetString();
    SetLength(static_cast<int>(TrailingRun(p, p + m_nLength, Chars<T>::IsSpace) - p));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(XCHAR chTarget)
{
    PCXSTR p = GetString();
    auto test = [chTarget](const T* c) { return *c == chTarget; };
    SetLength(static_cast<int>(TrailingRun(p, p + m_nLength, test) - p));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(PCXSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == 0)
        return *this;
    PCXSTR p = GetString();
    // A search for the null character would find the terminator of pszTargets, so a null inside
    // the text is ruled out first and is not trimmed.
    auto test = [pszTargets](const T* c) { return *c != 0 && Chars<T>::FindChar(pszTargets, *c) != nullptr; };
    SetLength(static_cast<int>(TrailingRun(p, p + m_nLength, test) - p));
    return *this;
}

// Turns the leading run into a character count and lets Delete move the rest down, so the buffer
// stays the same.
template <typename T>
CStringT<T>& CStringT<T>::TrimLeft()
{
    PCXSTR p = GetString();
    Delete(0, static_cast<int>(LeadingRun(p, p + m_nLength, Chars<T>::IsSpace) - p));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(XCHAR chTarget)
{
    PCXSTR p = GetString();
    auto test = [chTarget](const T* c) { return *c == chTarget; };
    Delete(0, static_cast<int>(LeadingRun(p, p + m_nLength, test) - p));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(PCXSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == 0)
        return *this;
    PCXSTR p = GetString();
    auto test = [pszTargets](const T* c) { return *c != 0 && Chars<T>::FindChar(pszTargets, *c) != nullptr; };
    Delete(0, static_cast<int>(LeadingRun(p, p + m_nLength, test) - p));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeLower()
{
    // The conversion works inside the buffer and m_nLength is left as it is. A string without a
    // buffer has nothing to convert.
    if (m_pszData)
        Chars<T>::Lower(m_pszData);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeUpper()
{
    if (m_pszData)
        Chars<T>::Upper(m_pszData);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeReverse()
{
    if (m_pszData)
        Chars<T>::Reverse(m_pszData);
    return *this;
}

// Formats into a separate string first, so an argument may point at this string's current text and
// an exception leaves that text in place.
template <typename T>
void CStringT<T>::FormatV(PCXSTR pszFormat, va_list args)
{
    CStringT s;
    s.AppendFormatV(pszFormat, args);
    *this = std::move(s);
}

template <typename T>
void CStringT<T>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        AfxThrowInvalidArgException();
    va_list copy;
    // The arguments are read twice, once to measure and once to write. A va_list is used up by the
    // first pass, so measuring works on a copy.
    va_copy(copy, args);
    int n = Chars<T>::FormatLength(pszFormat, copy);
    va_end(copy);
    if (n < 0)
        AfxThrowInvalidArgException();
    if (n == 0)
        return;
    // Formatted apart: an argument may point into this string's own buffer.
    CStringT piece;
    piece.Reserve(n);
    // n leaves out the terminator; Reserve(n) has allocated room for it, so n + 1 is the real size
    // of the buffer.
    Chars<T>::FormatInto(piece.m_pszData, n + 1, pszFormat, args);
    piece.SetLength(n);
    Append(piece);
}

template <typename T>
void __cdecl CStringT<T>::FormatRaw(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    try {
        FormatV(pszFormat, args);
    } catch (...) {
        // va_end has to run on this path too, before the exception goes on to the caller.
        va_end(args);
        throw;
    }
    va_end(args);
}

// Takes the format from the string table, so the arguments have to match the stored text, which
// the compiler cannot check. An id that is not found leaves the format empty.
template <typename T>
void __cdecl CStringT<T>::FormatIdRaw(UINT nFormatID, ...)
{
    CStringT format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    try {
        FormatV(format.GetString(), args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

template <typename T>
void __cdecl CStringT<T>::AppendFormatRaw(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    try {
        AppendFormatV(pszFormat, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

template <typename T>
BOOL CStringT<T>::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

// A null instance selects the default module. When the string is not found, FALSE is returned and
// the current text stays as it was.
template <typename T>
BOOL CStringT<T>::LoadString(HINSTANCE hInstance, UINT nID)
{
    const WCHAR* text = nullptr;
    int length = 0;
    if (!FindStringResource(hInstance ? hInstance : AfxGetResourceHandle(), nID, &text, &length))
        return FALSE;
    // String resources are stored as wide characters: the wide version copies them, the char
    // version converts them. The length is passed along because the stored text has no terminator.
    if constexpr (sizeof(T) == sizeof(WCHAR))
        SetString(reinterpret_cast<PCXSTR>(text), length);
    else
        Assign(text, length);
    return TRUE;
}

// Returns a new BSTR that the caller owns and releases with SysFreeString. Char text is widened
// through the thread's code page, the same one Assign uses. Running out of memory throws, so the
// result is not null.
template <typename T>
BSTR CStringT<T>::AllocSysString() const
{
    BSTR s;
    if constexpr (sizeof(T) == sizeof(WCHAR)) {
        s = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(GetString()), static_cast<UINT>(m_nLength));
    } else {
        // The conversion call treats a source length of 0 as an error, so an empty string skips it
        // and gets a BSTR of length 0.
        int n = m_nLength ? ::MultiByteToWideChar(CP_THREAD_ACP, 0, GetString(), m_nLength, nullptr, 0) : 0;
        s = ::SysAllocStringLen(nullptr, static_cast<UINT>(n));
        if (s && n > 0)
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, GetString(), m_nLength, s, n);
    }
    if (s == nullptr)
        AfxThrowMemoryException();
    return s;
}

// Compiles the members for both character types here, since their bodies are not in the header. A
// new member defined in this file is covered by these two lines as well.
template class CStringT<char>;
template class CStringT<wchar_t>;
