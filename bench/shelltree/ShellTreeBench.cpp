// Benchmark: append and expand a root of many files in our tree control, with a filter
// that asks every item for its path and attributes, against the parent-folder enumeration.
// Usage: shelltree_bench [files=10000] [runs=5]
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include "ShellTree.h"

namespace {

// Lists one folder twice per run, first through the shell's item enumeration and then as an
// expanded root in a freshly created tree control, and compares the median times. main registers
// our control before a run creates one, and a single parent window serves all the runs. The filter
// counts the items it is offered, which is the tree's counterpart to the enumeration's item count.
// prepareFolder does its work before the timed runs, so making the files costs neither side any
// time.
double seconds()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once, on the
    // first call.
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count gives the upper of
// the two middle values: for 4 values, index 2, the third smallest. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The folder is kept between runs of the benchmark; it is made again when its size differs.
std::wstring prepareFolder(int count)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so none is added. The count is part of the
    // name, which gives each size its own folder.
    std::wstring folder = std::wstring(temp) + L"shelltree-bench-" + std::to_wstring(count);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"\\file-%05d.txt", i);
        const std::wstring path = folder + name;
        // Files left by an earlier run are kept, so a half-made folder is completed.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    return folder;
}

// What the wrapper's default filter does for every item.
class PathFilter final : public IShellItemFilter {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(PathFilter, IShellItemFilter), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    // The counts are fixed because the filter lives on showInTree's stack: Release must not delete
    // it, and it has to outlive the control's use of it.
    IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
    IFACEMETHODIMP_(ULONG) Release() override { return 1; }
    IFACEMETHODIMP IncludeItem(IShellItem* item) override
    {
        LPWSTR path = nullptr;
        // An item without a file system path is kept, but not counted in offered.
        if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
            return S_OK;
        const DWORD attributes = GetFileAttributesW(path);
        CoTaskMemFree(path);
        ++offered;
        // S_OK keeps the item and S_FALSE drops it. Attributes 0x20 share no bit with 0x1106 and
        // pass; 0x22 shares 0x02 and is dropped, as is a path whose attributes cannot be read.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & 0x1106) ? S_OK : S_FALSE;
    }
    IFACEMETHODIMP GetEnumFlagsForItem(IShellItem*, SHCONTF*) override { return E_NOTIMPL; }
    int offered = 0;
};

double enumerateFolder(const std::wstring& path, int& seen)
{
    const double start = seconds();
    PIDLIST_ABSOLUTE list = nullptr;
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    IEnumIDList* items = nullptr;
    SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr);
    SHGetDesktopFolder(&desktop);
    desktop->BindToObject(list, nullptr, IID_PPV_ARGS(&folder));
    seen = 0;
    // EnumObjects can succeed with S_FALSE and no enumerator, so only S_OK may enter the loop.
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK) {
        PITEMID_CHILD child = nullptr;
        while (items->Next(1, &child, nullptr) == S_OK) {
            STRRET name;
            wchar_t text[MAX_PATH];
            folder->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_NORMAL, &name);
            // Both names are converted and thrown away, since only their cost matters; the
            // conversion also frees a string the shell allocated for the name.
            StrRetToBufW(&name, child, text, MAX_PATH);
            folder->GetDisplayNameOf(child, SHGDN_FORPARSING, &name);
            StrRetToBufW(&name, child, text, MAX_PATH);
            // On input this mask says which attributes are asked for; the call overwrites it with
            // the answer.
            SFGAOF attributes = SFGAO_FOLDER | SFGAO_STREAM;
            folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD*>(&child), &attributes);
            ILFree(child);
            ++seen;
        }
        items->Release();
    }
    folder->Release();
    desktop->Release();
    ILFree(list);
    return seconds() - start;
}

double showInTree(HWND parent, const std::wstring& path, int& shown)
{
    IShellItem* root = nullptr;
    SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&root));
    // The clock starts after the root item exists, so the time covers creating the control,
    // filling it and the update.
    const double start = seconds();
    INameSpaceTreeControl* control = nullptr;
    CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&control));
    RECT rect = {0, 0, 400, 600};
    control->Initialize(parent, &rect, NSTCS_HASEXPANDOS | NSTCS_HASLINES | NSTCS_ROOTHASEXPANDO);
    PathFilter filter;
    control->AppendRoot(root, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, &filter);
    UpdateWindow(parent);
    // Taken before the teardown below, which is not part of the measurement.
    const double elapsed = seconds() - start;
    shown = filter.offered;
    HWND host = nullptr;
    // The window handle is fetched while the control still exists, because it is needed after the
    // release.
    IUnknown_GetWindow(control, &host);
    control->Release();
    DestroyWindow(host);
    root->Release();
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // Zero, negative or non-numeric arguments become 1, so a folder has at least one file and
    // median gets at least one value.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    SetEnvironmentVariableW(L"SYLVANET_SHELLTREE", L"own");
    if (ShellTreeRegister() != S_OK) {
        std::printf("our control could not be registered\n");
        return 1;
    }
    const std::wstring folder = prepareFolder(count);
    HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    std::vector<double> baseline, ours;
    int seen = 0, shown = 0;
    for (int run = 0; run < runs; ++run) {
        // The two measurements alternate, so a slow change in the machine's load touches both
        // lists.
        baseline.push_back(enumerateFolder(folder, seen));
        ours.push_back(showInTree(parent, folder, shown));
        std::printf("run %d: enumeration %.3f s (%d items), tree with filter %.3f s (%d offered)\n", run + 1,
                    baseline.back(), seen, ours.back(), shown);
    }
    DestroyWindow(parent);
    const double base = median(baseline), tree = median(ours);
    std::printf("files %d, runs %d: enumeration median %.3f s, tree median %.3f s, ratio %.2f\n", count, runs,
                base, tree, tree / base);
    ShellTreeRevoke();
    OleUninitialize();
    return 0;
}
