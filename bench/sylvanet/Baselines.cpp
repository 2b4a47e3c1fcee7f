// The raw directory read, the shell's enumeration and the heap count the benchmark compares with.
#include "Baselines.h"
#include "BenchTable.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <vector>

namespace bench {
namespace {

// Provides the timed folder listings and the heap total that tree measurements are set against.
// RawRead times ReadFolder's Win32 search, while EnumerateFolder times the shell's route,
// including parsing the path and binding to the folder. Names and attributes are fetched for their
// cost and then dropped. HeapBytes is a snapshot, so the cost of one step is the difference
// between a call before it and one after.
void ReadFolder(const std::wstring& folder, bool attributes, bool subfolders, int& entries)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // A folder that cannot be searched adds no entries, and the caller still gets a time.
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> below;
    do {
        const wchar_t* name = data.cFileName;
        // Skips only "." and "..": ".git" fails on its second character and "..a" on its third, so
        // both are counted.
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
            continue;
        ++entries;
        if (attributes)
            GetFileAttributesW((folder + L"\\" + name).c_str());
        if (subfolders && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            below.push_back(folder + L"\\" + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Subfolders are read after this search is closed, so the recursion holds one search handle at
    // a time, however deep the tree.
    for (const std::wstring& next : below)
        ReadFolder(next, attributes, subfolders, entries);
}

} // namespace

Read RawRead(const std::wstring& folder, bool attributes, bool subfolders)
{
    Read read = {0, 0};
    const double start = Seconds();
    ReadFolder(folder, attributes, subfolders, read.entries);
    read.seconds = Seconds() - start;
    return read;
}

double EnumerateFolder(const std::wstring& path)
{
    const double start = Seconds();
    PIDLIST_ABSOLUTE list = nullptr;
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    IEnumIDList* items = nullptr;
    SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr);
    SHGetDesktopFolder(&desktop);
    desktop->BindToObject(list, nullptr, IID_PPV_ARGS(&folder));
    // Hidden items are included because the raw read returns them too.
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) == S_OK) {
        PITEMID_CHILD child = nullptr;
        while (items->Next(1, &child, nullptr) == S_OK) {
            STRRET name;
            wchar_t text[MAX_PATH];
            folder->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_NORMAL, &name);
            StrRetToBufW(&name, child, text, MAX_PATH);
            folder->GetDisplayNameOf(child, SHGDN_FORPARSING, &name);
            StrRetToBufW(&name, child, text, MAX_PATH);
            SFGAOF attributes = SFGAO_FOLDER | SFGAO_STREAM;
            folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD*>(&child), &attributes);
            ILFree(child);
        }
        items->Release();
    }
    folder->Release();
    desktop->Release();
    ILFree(list);
    return Seconds() - start;
}

double HeapBytes()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    double bytes = 0;
    // GetProcessHeaps can report more heaps than the array holds, so the index is bounded by both.
    for (DWORD i = 0; i < count && i < 256; ++i) {
        // The lock keeps other threads from changing the heap during the walk; a heap that cannot
        // be locked is left out.
        if (!HeapLock(heaps[i]))
            continue;
        // HeapWalk starts at the beginning only when the entry's data pointer is null, hence the
        // zeroed entry for each heap.
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            // Only allocated blocks count, with their bookkeeping: 100 bytes with 16 of overhead
            // add 116.
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData + entry.cbOverhead;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

} // namespace bench
