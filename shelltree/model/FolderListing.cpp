// A folder's entries, kept compactly (see FolderListing.h).
#include "model/FolderListing.h"
#include <algorithm>
#include <cwchar>

namespace shelltree {

void FolderListing::add(const wchar_t* name, const ListedEntry& entry)
{
    const size_t length = std::wcslen(name) + 1;
    slots.push_back({static_cast<UINT>(names.size()), entry});
    try {
        names.insert(names.end(), name, name + length);
    } catch (...) {
        slots.pop_back();
        throw;
    }
}

void FolderListing::reserveLike(const FolderListing& other)
{
    names.reserve(other.names.size());
    slots.reserve(other.slots.size());
}

void FolderListing::finish()
{
    const wchar_t* text = names.data();
    std::sort(slots.begin(), slots.end(),
              [text](const Slot& a, const Slot& b) { return std::wcscmp(text + a.offset, text + b.offset) < 0; });
    slots.shrink_to_fit();
    names.shrink_to_fit();
}

void FolderListing::swap(FolderListing& other) noexcept
{
    names.swap(other.names);
    slots.swap(other.slots);
}

size_t FolderListing::find(const wchar_t* name) const noexcept
{
    const wchar_t* text = names.data();
    const auto at = std::lower_bound(slots.begin(), slots.end(), name, [text](const Slot& slot, const wchar_t* wanted) {
        return std::wcscmp(text + slot.offset, wanted) < 0;
    });
    if (at == slots.end() || std::wcscmp(text + at->offset, name) != 0)
        return none;
    return static_cast<size_t>(at - slots.begin());
}

} // namespace shelltree
