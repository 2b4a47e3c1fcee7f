// CFoldedNames: one folder's names in a table looked up without regard to case.
#include "FoldedNames.h"
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string.h>

namespace {

// The key of a character that two names share whenever a comparison without
// regard to case calls them equal: the smallest of its case forms under both
// the system's and the C runtime's tables. Coarser keys only make a walk meet
// more candidates, which the real comparison then sorts out. Made once for
// every character, with one call of each system function.
class FoldedChars {
public:
    FoldedChars() : m_keys(65536)
    {
        std::vector<wchar_t> chars(65535), lower, upper, lowerUpper, upperLower;
        for (size_t i = 0; i < chars.size(); ++i)
            chars[i] = static_cast<wchar_t>(i + 1);
        lower = upper = chars;
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        lowerUpper = upper;
        upperLower = lower;
        CharLowerBuffW(lowerUpper.data(), static_cast<DWORD>(lowerUpper.size()));
        CharUpperBuffW(upperLower.data(), static_cast<DWORD>(upperLower.size()));
        for (size_t i = 0; i < chars.size(); ++i) {
            const wchar_t c = chars[i];
            m_keys[i + 1] = std::min({c, lower[i], upper[i], lowerUpper[i], upperLower[i],
                                      static_cast<wchar_t>(std::towlower(c)), static_cast<wchar_t>(std::towupper(c))});
        }
    }
    wchar_t operator[](wchar_t c) const { return m_keys[c]; }

private:
    std::vector<wchar_t> m_keys;
};

const FoldedChars& Folded()
{
    static const FoldedChars folded;
    return folded;
}

uint32_t FoldedHash(const wchar_t* pszName)
{
    const FoldedChars& folded = Folded();
    uint32_t nHash = 2166136261u;
    for (const wchar_t* p = pszName; *p; ++p)
        nHash = (nHash ^ folded[*p]) * 16777619u;
    return nHash;
}

} // namespace

size_t CFoldedNames::Add(const wchar_t* pszName)
{
    const size_t nFound = Find(pszName);
    if (nFound != npos)
        return nFound;
    if ((m_starts.size() + 1) * 2 > m_slots.size())
        Grow();
    const size_t nIndex = m_starts.size(), nStart = m_chars.size();
    const uint32_t nHash = FoldedHash(pszName);
    try {
        m_starts.push_back(static_cast<uint32_t>(nStart));
        m_hashes.push_back(nHash);
        m_chars.insert(m_chars.end(), pszName, pszName + wcslen(pszName) + 1);
    } catch (...) {
        m_starts.resize(nIndex);
        m_hashes.resize(nIndex);
        m_chars.resize(nStart);
        throw;
    }
    size_t nSlot = First(nHash);
    while (m_slots[nSlot] != 0)
        nSlot = Next(nSlot);
    m_slots[nSlot] = static_cast<uint32_t>(nIndex + 1);
    return nIndex;
}

size_t CFoldedNames::Find(const wchar_t* pszName) const
{
    if (m_slots.empty())
        return npos;
    const uint32_t nHash = FoldedHash(pszName);
    for (size_t nSlot = First(nHash); m_slots[nSlot] != 0; nSlot = Next(nSlot)) {
        const size_t nIndex = m_slots[nSlot] - 1;
        if (m_hashes[nIndex] == nHash && wcscmp(Name(nIndex), pszName) == 0)
            return nIndex;
    }
    return npos;
}

void CFoldedNames::FindNoCase(const wchar_t* pszName, std::vector<size_t>& indices) const
{
    indices.clear();
    if (m_slots.empty())
        return;
    const uint32_t nHash = FoldedHash(pszName);
    for (size_t nSlot = First(nHash); m_slots[nSlot] != 0; nSlot = Next(nSlot)) {
        const size_t nIndex = m_slots[nSlot] - 1;
        if (m_hashes[nIndex] == nHash && _wcsicmp(Name(nIndex), pszName) == 0)
            indices.push_back(nIndex);
    }
}

// Gives the memory back too: a cache keeps one folder's names at a time.
void CFoldedNames::Clear() noexcept
{
    std::vector<wchar_t>().swap(m_chars);
    std::vector<uint32_t>().swap(m_starts);
    std::vector<uint32_t>().swap(m_hashes);
    std::vector<uint32_t>().swap(m_slots);
}

// Twice the slots (at least 64), every name put back in its place.
void CFoldedNames::Grow()
{
    std::vector<uint32_t> slots(std::max<size_t>(64, m_slots.size() * 2), 0);
    m_slots.swap(slots);
    for (size_t nIndex = 0; nIndex < m_starts.size(); ++nIndex) {
        size_t nSlot = First(m_hashes[nIndex]);
        while (m_slots[nSlot] != 0)
            nSlot = Next(nSlot);
        m_slots[nSlot] = static_cast<uint32_t>(nIndex + 1);
    }
}
