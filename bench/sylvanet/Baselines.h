// What the tree is measured against: the raw directory read (alone, and with one attribute
// read per entry), the shell's own enumeration of a folder, and the heap bytes in use.
#pragma once
#include <string>

namespace bench {

struct Read {
    double seconds;
    int entries;
};

// A FindFirstFileExW loop (FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH) over the folder; with
// `attributes`, one GetFileAttributesW of each entry's path as well; with `subfolders`, every
// folder below it too, as a fully expanded tree reads them.
Read RawRead(const std::wstring& folder, bool attributes, bool subfolders);

// The parent folder's IShellFolder::EnumObjects with every child's display name, parsing name
// and attributes: what the shell itself does to list a folder.
double EnumerateFolder(const std::wstring& path);

// Bytes in use on all of the process's heaps (Wine reports no private bytes; its heaps walk).
double HeapBytes();

} // namespace bench
