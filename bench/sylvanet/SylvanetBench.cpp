// The whole path, timed side by side in one run: expanding folders in the tree with the
// wrapper's filter, its masks, no filter and Wine's own control, against the shell's own
// enumeration; the demo control's rebuild; the demo's start against a bare window.
// Usage: sylvanet_bench [runs=5] [runs of Wine's control at 10,000 files=1] [largest folder=10000]
#include "SylvanetDemoCtrl.h"
#include "ShellTree.h"
#include "OneSearchPerFile.h"
#include "BurstBench.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double Seconds()
{
    static const LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Paints, then waits for the icons our control looks up on its own thread, and paints them.
void PaintWithIcons(HWND window)
{
    UpdateWindow(window);
    const double until = Seconds() + 10;
    while (ShellTreeIconsPending() > 0 && Seconds() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        Pump();
    }
    UpdateWindow(window);
}

// ---- Folders: made once under the temporary folder, kept between runs of the benchmark.

std::wstring BenchRoot()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring root = std::wstring(temp) + L"sylvanet-bench";
    CreateDirectoryW(root.c_str(), nullptr);
    return root;
}

// Files with a mix of extensions; every tenth hidden, every tenth read-only, some system.
std::wstring FilesFolder(const std::wstring& root, int count)
{
    const std::wstring folder = root + L"\\files-" + std::to_wstring(count);
    const std::wstring done = folder + L".done";
    if (GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES)
        return folder;
    static const wchar_t* const extensions[] = {L".txt", L".cpp", L".h", L".md", L".dat", L""};
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"\\item-%05d%ls", i, extensions[i % 6]);
        const std::wstring path = folder + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DWORD attributes = i % 10 == 3 ? FILE_ATTRIBUTE_HIDDEN : i % 10 == 7 ? FILE_ATTRIBUTE_READONLY : 0;
        if (i % 50 == 11)
            attributes |= FILE_ATTRIBUTE_SYSTEM;
        if (attributes)
            SetFileAttributesW(path.c_str(), attributes);
    }
    CloseHandle(CreateFileW(done.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return folder;
}

std::wstring FoldersFolder(const std::wstring& root, int count)
{
    const std::wstring folder = root + L"\\folders-" + std::to_wstring(count);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"\\folder-%03d", i);
        CreateDirectoryW((folder + name).c_str(), nullptr);
    }
    return folder;
}

// ---- Expanding a folder.

// What the tree shows of a folder, the way the shell itself lists it: the parent folder's
// enumeration with display names, parsing names and attributes.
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

// Appends the folder as an expanded root with files shown, and paints the tree.
double ExpandInTree(HWND parent, const std::wstring& path, IShellItemFilter* filter)
{
    IShellItem* root = nullptr;
    SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&root));
    INameSpaceTreeControl* control = nullptr;
    if (FAILED(CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&control)))) {
        root->Release();
        return -1;
    }
    RECT rect = {0, 0, 400, 600};
    control->Initialize(parent, &rect, NSTCS_HASEXPANDOS | NSTCS_HASLINES | NSTCS_ROOTHASEXPANDO);
    const double start = Seconds();
    control->AppendRoot(root, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, filter);
    PaintWithIcons(parent);
    const double elapsed = Seconds() - start;
    HWND host = nullptr;
    IUnknown_GetWindow(control, &host);
    control->RemoveAllRoots();
    control->Release();
    if (host)
        DestroyWindow(host);
    root->Release();
    Pump();
    return elapsed;
}

// The mask decision as it was: one directory search per mask for every file.
class COneSearchPerFileSylvanet : public CSylvanet {
public:
    bool IncludeFile(LPCWSTR pszPath) override
    {
        return reference::IncludeFile(m_FilenameMasks, m_dwFileAttributesToHide, pszPath);
    }
};

template <class Control = CSylvanet>
double ExpandWithFilter(HWND parent, const std::wstring& path, const char* masks)
{
    Control ctrl;
    if (masks)
        ctrl.SetFilenameMasks(masks);
    CNameSpaceTreeControlFilter* filter = new (std::nothrow) CNameSpaceTreeControlFilter(&ctrl);
    if (!filter)
        return -1;
    const double elapsed = ExpandInTree(parent, path, filter);
    filter->Release();
    return elapsed;
}

// Wine's own control: ours stays out of the way for the one creation.
double ExpandInWinesControl(HWND parent, const std::wstring& path)
{
    ShellTreeRevoke();
    const double elapsed = ExpandInTree(parent, path, nullptr);
    ShellTreeRegister();
    return elapsed;
}

// ---- The demo control's rebuild: the desktop root, one folder selected and expanded.

struct Rebuild {
    double first;
    double again;
};

Rebuild RebuildDemoTree(CWnd& host, const std::wstring& selected)
{
    Rebuild times = {-1, -1};
    CSylvanetDemoCtrl ctrl;
    const NSTCSTYLE style = NSTCS_HASEXPANDOS | NSTCS_FULLROWSELECT | NSTCS_SHOWSELECTIONALWAYS | NSTCS_NOINFOTIP |
                            NSTCS_ALLOWJUNCTIONS;
    double start = Seconds();
    if (!ctrl.Create(CRect(0, 0, 400, 600), &host, style, NSTCS2_DEFAULT))
        return times;
    PaintWithIcons(host);
    times.first = Seconds() - start;
    ctrl.SetSelectedPath(selected.c_str(), true);
    Pump();
    start = Seconds();
    ctrl.PopulateTree();
    PaintWithIcons(host);
    times.again = Seconds() - start;
    ctrl.DestroyWindow();
    Pump();
    return times;
}

// ---- Start of a program to its first paint, seen from outside as tools/wintool sees it.

struct ProcessWindow {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchProcess(HWND hwnd, LPARAM lParam)
{
    auto* find = reinterpret_cast<ProcessWindow*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == find->pid && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == nullptr) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchTree(HWND hwnd, LPARAM lParam)
{
    wchar_t name[64] = L"";
    GetClassNameW(hwnd, name, 64);
    if (wcscmp(name, WC_TREEVIEWW) == 0 && IsWindowVisible(hwnd) && SendMessageW(hwnd, TVM_GETCOUNT, 0, 0) > 0) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct Start {
    double shown;   // a top-level window of the program is visible
    double painted; // it (and the tree in it, when one is awaited) has nothing left to paint
};

Start StartToFirstPaint(const std::wstring& program, bool bTree, const wchar_t* arguments = L"")
{
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + program + L"\" " + arguments;
    const double start = Seconds();
    Start times = {-1, -1};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return times;
    ProcessWindow find = {pi.dwProcessId, nullptr};
    while (Seconds() - start < 60) {
        find.found = nullptr;
        EnumWindows(MatchProcess, reinterpret_cast<LPARAM>(&find));
        if (find.found && times.shown < 0)
            times.shown = Seconds() - start;
        HWND tree = nullptr;
        if (find.found && bTree)
            EnumChildWindows(find.found, MatchTree, reinterpret_cast<LPARAM>(&tree));
        if (find.found && (!bTree || tree) && !GetUpdateRect(find.found, nullptr, FALSE) &&
            (!tree || !GetUpdateRect(tree, nullptr, FALSE))) {
            times.painted = Seconds() - start;
            break;
        }
        Sleep(2);
    }
    if (find.found)
        PostMessageW(find.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return times;
}

// ---- The table.

struct Row {
    std::string name;
    std::vector<double> times;
    int baseline; // index of the row this one is compared with; -1 for a baseline
};

class Table {
public:
    int Add(const std::string& name, int baseline) { m_rows.push_back({name, {}, baseline}); return static_cast<int>(m_rows.size()) - 1; }
    void Time(int row, double seconds) { m_rows[row].times.push_back(seconds); }
    void Print() const
    {
        std::printf("| measurement | runs | median (s) | ratio | against |\n|---|---:|---:|---:|---|\n");
        for (const Row& row : m_rows) {
            if (row.times.empty())
                continue;
            const double median = Median(row.times);
            if (row.baseline < 0) {
                std::printf("| %s | %zu | %.3f | 1.00 | (baseline) |\n", row.name.c_str(), row.times.size(), median);
                continue;
            }
            const Row& base = m_rows[row.baseline];
            std::printf("| %s | %zu | %.3f | %.2f | %s |\n", row.name.c_str(), row.times.size(), median,
                        median / Median(base.times), base.name.c_str());
        }
        std::fflush(stdout);
    }

private:
    std::vector<Row> m_rows;
};

std::wstring BuildFolder()
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    for (int up = 0; up < 3; ++up)
        path.erase(path.find_last_of(L"\\/"));
    return path;
}

void Progress(const char* what, double seconds)
{
    std::fprintf(stderr, "bench: %-48s %.3f s\n", what, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == burstMakerSwitch)
        return RunBurstMaker(argv[2], atoi(argv[3]), argv[4]);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int wineRuns = argc > 2 ? std::max(0, atoi(argv[2])) : 1;
    const int largest = argc > 3 ? atoi(argv[3]) : 10000;
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    SetEnvironmentVariableW(L"SYLVANET_SHELLTREE", L"own");
    if (ShellTreeRegister() != S_OK) {
        std::printf("bench: our control could not be registered\n");
        return 1;
    }
    const std::wstring root = BenchRoot();
    std::fprintf(stderr, "bench: preparing folders under %ls\n", root.c_str());
    const std::wstring files1k = FilesFolder(root, 1000), files10k = FilesFolder(root, 10000);
    const std::wstring folders = FoldersFolder(root, 500), fewFolders = FoldersFolder(root, 20);
    const std::wstring empty = FoldersFolder(root, 0);
    // The folders have just been written: let their stamps settle as a folder a user opens would be.
    Sleep(300);

    HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    Table table;
    struct Expansion {
        const char* label;
        const std::wstring* path;
        int wineRuns;
    } expansions[] = {{"1,000 files", &files1k, runs}, {"10,000 files", &files10k, wineRuns},
                      {"500 folders", &folders, runs}, {"20 folders", &fewFolders, runs},
                      {"an empty folder", &empty, runs}};
    for (const Expansion& e : expansions) {
        if (e.path == &files10k && largest < 10000)
            continue;
        const std::string label(e.label);
        const int base = table.Add("expand " + label + ": shell enumeration", -1);
        const int none = table.Add("expand " + label + ": our control, no filter", base);
        const int ours = table.Add("expand " + label + ": our control, default filter", base);
        const int ratioRow = table.Add("expand " + label + ": default filter against no filter", none);
        const int wine = table.Add("expand " + label + ": Wine's control, no filter", base);
        int txt = -1, three = -1, before = -1;
        if (e.path == &files1k || e.path == &files10k) {
            txt = table.Add("expand " + label + ": mask *.txt", ours);
            three = table.Add("expand " + label + ": masks *.txt;*.cpp;*.h", ours);
        }
        if (e.path == &files1k)
            before = table.Add("expand " + label + ": mask *.txt, one search per file", ours);
        for (int run = 0; run < runs; ++run) {
            table.Time(base, EnumerateFolder(*e.path));
            table.Time(none, ExpandInTree(parent, *e.path, nullptr));
            const double withFilter = ExpandWithFilter(parent, *e.path, nullptr);
            table.Time(ours, withFilter);
            table.Time(ratioRow, withFilter);
            if (txt >= 0) {
                table.Time(txt, ExpandWithFilter(parent, *e.path, "*.txt"));
                table.Time(three, ExpandWithFilter(parent, *e.path, "*.txt;*.cpp;*.h"));
            }
            if (before >= 0)
                table.Time(before, ExpandWithFilter<COneSearchPerFileSylvanet>(parent, *e.path, "*.txt"));
            Progress((label + " run " + std::to_string(run + 1)).c_str(), withFilter);
        }
        for (int run = 0; run < e.wineRuns; ++run) {
            const double elapsed = ExpandInWinesControl(parent, *e.path);
            table.Time(wine, elapsed);
            Progress((label + " Wine's control").c_str(), elapsed);
        }
    }

    const int fresh = table.Add("burst of 10,000 files: the folder expanded fresh", -1);
    const int complete = table.Add("burst of 10,000 files: last file to a tree showing all", fresh);
    const int stall = table.Add("burst of 10,000 files: the UI thread's longest stall", fresh);
    for (int run = 0; run < runs && largest >= 10000; ++run) {
        const std::wstring burst = root + L"\\burst";
        RemoveBurstFolder(burst);
        const BurstTimes times = MeasureBurst(parent, burst, 10000);
        table.Time(complete, times.complete);
        table.Time(stall, times.longestStall);
        table.Time(fresh, ExpandInTree(parent, burst, nullptr));
        RemoveBurstFolder(burst);
        Progress("burst: last file to a complete tree", times.complete);
    }

    CWnd host;
    HWND hostWindow = CreateWindowExW(0, L"STATIC", L"rebuild", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 400, 0, 400,
                                      600, nullptr, nullptr, nullptr, nullptr);
    host.Attach(hostWindow);
    const int first = table.Add("demo control: first population (desktop root)", -1);
    const int again = table.Add("demo control: PopulateTree, 500-folder folder selected and expanded", first);
    for (int run = 0; run < runs; ++run) {
        const Rebuild times = RebuildDemoTree(host, folders);
        table.Time(first, times.first);
        table.Time(again, times.again);
        Progress("rebuild", times.again);
    }
    host.Detach();
    DestroyWindow(hostWindow);
    DestroyWindow(parent);

    const std::wstring build = BuildFolder();
    const int bare = table.Add("bare Win32 window: start to first paint", -1);
    const int demo = table.Add("demo: start to first painted tree", bare);
    const int shown = table.Add("demo: start to its main window shown", bare);
    const int platform = table.Add("bare window after OLE, common controls, desktop folder, icons", bare);
    const std::wstring bareProgram = build + L"\\bench\\sylvanet\\bare_window.exe";
    for (int run = 0; run < runs; ++run) {
        table.Time(bare, StartToFirstPaint(bareProgram, false).painted);
        table.Time(platform, StartToFirstPaint(bareProgram, false, L"shell").painted);
        const Start start = StartToFirstPaint(build + L"\\demo\\SylvanetDemo.exe", true);
        table.Time(demo, start.painted);
        table.Time(shown, start.shown);
        Progress("demo start", start.painted);
    }

    table.Print();
    ShellTreeRevoke();
    OleUninitialize();
    return 0;
}
