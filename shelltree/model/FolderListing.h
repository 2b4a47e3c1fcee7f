// A folder's entries as the folder watcher compares them between two looks. A watched folder
// holds one for every entry the tree may show of it, so they are kept in two arrays (the
// names one after another, the entries sorted by name) instead of a node and a string each.
#pragma once
#include <windows.h>
#include <vector>

namespace shelltree {

// What is compared of an entry between two looks.
struct ListedEntry {
    DWORD attributes = 0;
    FILETIME created = {};
    FILETIME written = {};
    DWORD sizeLow = 0;
    DWORD sizeHigh = 0;
};

class FolderListing {
public:
    static constexpr size_t none = ~size_t(0);

    // Adds an entry; names are unique, as a folder's are. Throws std::bad_alloc.
    void add(const wchar_t* name, const ListedEntry& entry);
    // Makes room for as many entries as `other` holds: a folder listed again is mostly the same.
    void reserveLike(const FolderListing& other);
    // Orders what was added and gives back the room left over; find() works from here on.
    void finish();
    void swap(FolderListing& other) noexcept;

    size_t size() const noexcept { return slots.size(); }
    const wchar_t* name(size_t index) const noexcept { return &names[slots[index].offset]; }
    const ListedEntry& entry(size_t index) const noexcept { return slots[index].entry; }
    // The index of the entry called `name` (the same characters), or `none`.
    size_t find(const wchar_t* name) const noexcept;

private:
    struct Slot {
        UINT offset;  // of its name in `names`
        ListedEntry entry;
    };
    std::vector<wchar_t> names;  // each ended by a 0
    std::vector<Slot> slots;     // by name, once finished
};

} // namespace shelltree
