// CFoldedNames: the file names of one folder as its searches report them, each kept once, in
// one block of characters, looked up by the comparison without regard to case that a
// search's results are matched with (_wcsicmp).
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

class CFoldedNames final {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // The index of the name, the same for every name equal to it character for character;
    // a new name takes the next index. May throw std::bad_alloc.
    size_t Add(const wchar_t* pszName);
    // The index of a name equal to pszName character for character, or npos.
    size_t Find(const wchar_t* pszName) const;
    // Fills indices with the names that _wcsicmp calls equal to pszName, in no set order.
    // May throw std::bad_alloc.
    void FindNoCase(const wchar_t* pszName, std::vector<size_t>& indices) const;

    const wchar_t* Name(size_t nIndex) const { return &m_chars[m_starts[nIndex]]; }
    size_t Size() const noexcept { return m_starts.size(); }
    void Clear() noexcept;

private:
    // The slot where the walk for a hash starts, and the next one after a slot.
    size_t First(uint32_t nHash) const noexcept { return nHash & (m_slots.size() - 1); }
    size_t Next(size_t nSlot) const noexcept { return (nSlot + 1) & (m_slots.size() - 1); }
    void Grow();

    std::vector<wchar_t> m_chars;   // the names one after another, each ending in a zero
    std::vector<uint32_t> m_starts; // where each name begins in m_chars
    std::vector<uint32_t> m_hashes; // each name's hash, the same for names equal without regard to case
    std::vector<uint32_t> m_slots;  // open addressing: a name's index plus one, 0 where free
};
