// The whole path, timed side by side in one run: expanding folders in the tree with the
// wrapper's filter, its masks, no filter and Wine's own control, against the raw directory
// read and the shell's own enumeration; a deep tree fully expanded; memory per shown row;
// the demo control's rebuild; the demo's start against a bare window.
// Usage: sylvanet_bench [runs=5] [runs of Wine's control at 10,000 files=1]
//                       [runs at 100,000 files=3] [only the groups whose name holds this text]
// The folders are made beforehand from the Linux side (make-folders.pl); the environment
// variable SYLVANET_BENCH_FOLDERS names their Windows path.
#include "SylvanetDemoCtrl.h"
#include "ShellTree.h"
#include "Baselines.h"
#include "BenchTable.h"
#include "BurstBench.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using bench::Seconds;
using bench::Table;
using bench::Unit;

namespace {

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

// ---- Expanding a folder.

struct Shown {
    double seconds;
    int rows;
    double bytesPerRow;  // heap bytes the shown tree holds, per row
    double idleShare;    // with `idle`: the processor time the process used while the tree stood shown
};

double ProcessorSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>(static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// The share of one processor the process uses while it only handles its messages, for a while.
double IdleShare(double seconds)
{
    const double startWall = Seconds();
    const double startProcessor = ProcessorSeconds();
    while (Seconds() - startWall < seconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    return (ProcessorSeconds() - startProcessor) / (Seconds() - startWall);
}

HWND TreeViewOf(HWND host)
{
    wchar_t name[64] = L"";
    GetClassNameW(host, name, 64);
    return wcscmp(name, WC_TREEVIEWW) == 0 ? host : FindWindowExW(host, nullptr, WC_TREEVIEWW, nullptr);
}

// Expands every folder of the tree, parents before children, as clicking each expando would.
void ExpandEverything(HWND tree)
{
    std::vector<HTREEITEM> pending;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
        pending.push_back(item);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        TVITEMW data = {};
        data.mask = TVIF_CHILDREN | TVIF_HANDLE;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        if (data.cChildren == 0)
            continue;
        TreeView_Expand(tree, item, TVE_EXPAND);
        for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child))
            pending.push_back(child);
    }
}

// Appends the folder as an expanded root with files shown (every folder below expanded too,
// with `everything`), and paints the tree.
Shown ExpandInTree(HWND parent, const std::wstring& path, IShellItemFilter* filter, bool everything = false,
                   double idle = 0)
{
    Shown shown = {-1, 0, 0, -1};
    IShellItem* root = nullptr;
    if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&root))))
        return shown;
    INameSpaceTreeControl* control = nullptr;
    if (FAILED(CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&control)))) {
        root->Release();
        return shown;
    }
    RECT rect = {0, 0, 400, 600};
    control->Initialize(parent, &rect, NSTCS_HASEXPANDOS | NSTCS_HASLINES | NSTCS_ROOTHASEXPANDO);
    HWND host = nullptr;
    IUnknown_GetWindow(control, &host);
    HWND tree = TreeViewOf(host);
    const double before = bench::HeapBytes();
    const double start = Seconds();
    control->AppendRoot(root, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, filter);
    if (everything && tree)
        ExpandEverything(tree);
    PaintWithIcons(parent);
    shown.seconds = Seconds() - start;
    shown.rows = tree ? static_cast<int>(TreeView_GetCount(tree)) : 0;
    if (shown.rows > 0)
        shown.bytesPerRow = (bench::HeapBytes() - before) / shown.rows;
    if (idle > 0)
        shown.idleShare = IdleShare(idle);
    control->RemoveAllRoots();
    control->Release();
    if (host)
        DestroyWindow(host);
    root->Release();
    Pump();
    return shown;
}

// The mask decision without shared searches: one directory search per mask for every file.
class COneSearchPerFileSylvanet : public CSylvanet {
public:
    COneSearchPerFileSylvanet() { SetShareMaskSearches(false); }
};

template <class Control = CSylvanet>
Shown ExpandWithFilter(HWND parent, const std::wstring& path, const char* masks, bool everything = false,
                       double idle = 0)
{
    Control ctrl;
    if (masks)
        ctrl.SetFilenameMasks(masks);
    CNameSpaceTreeControlFilter* filter = new (std::nothrow) CNameSpaceTreeControlFilter(&ctrl);
    if (!filter)
        return {-1, 0, 0, -1};
    const Shown shown = ExpandInTree(parent, path, filter, everything, idle);
    filter->Release();
    return shown;
}

// Wine's own control: ours stays out of the way for the one creation.
Shown ExpandInWinesControl(HWND parent, const std::wstring& path)
{
    ShellTreeRevoke();
    const Shown shown = ExpandInTree(parent, path, nullptr);
    ShellTreeRegister();
    return shown;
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

std::wstring BuildFolder()
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    for (int up = 0; up < 3; ++up)
        path.erase(path.find_last_of(L"\\/"));
    return path;
}

// One group of rows: a folder expanded in each tree, against its raw read and the shell's own
// enumeration of it.
struct Group {
    std::string label;
    std::wstring path;
    int items;       // entries below the folder, for the per-item rows
    int runs;
    int wineRuns;    // Wine's control (its rows only where it finishes in reasonable time)
    bool masks;      // the mask rows
    bool everything; // every folder below expanded too
};

struct GroupRows {
    int raw, rawAttributes, enumeration, none, ours, oursAgainstShell, filterCost, wine;
    int txt, three, oneSearch, perItem, memoryNone, memoryOurs, memoryWine, idle;
};

GroupRows AddRows(Table& table, const Group& g, int memoryTarget, int idleTarget, int perItemBase)
{
    const std::string l = g.label + ": ";
    GroupRows r;
    r.raw = table.Add(l + "raw read", -1);
    r.rawAttributes = table.Add(l + "raw read + GetFileAttributesW per entry", r.raw);
    r.enumeration = g.everything ? -1 : table.Add(l + "shell enumeration", r.raw);
    r.none = table.Add(l + "our control, no filter", r.rawAttributes);
    r.ours = table.Add(l + "our control, default filter", r.rawAttributes);
    r.oursAgainstShell = g.everything ? -1 : table.Add(l + "our control, default filter", r.enumeration);
    r.filterCost = table.Add(l + "default filter against no filter", r.none);
    r.wine = g.wineRuns > 0 ? table.Add(l + "Wine's control, no filter", r.enumeration) : -1;
    r.txt = g.masks ? table.Add(l + "mask *.txt", r.ours) : -1;
    r.three = g.masks ? table.Add(l + "masks *.txt;*.cpp;*.h", r.ours) : -1;
    r.oneSearch = g.masks && g.items <= 1000 ? table.Add(l + "mask *.txt, one search per file", r.ours) : -1;
    r.perItem = table.Add(l + "time per item, our control, default filter", perItemBase, Unit::microsecondsPerItem);
    // A folder without items shows its root alone, whose share says nothing per row.
    const bool memory = g.items > 0;
    r.memoryNone = memory ? table.Add(l + "memory per shown row, our control, no filter", memoryTarget,
                                      Unit::kilobytesPerRow)
                          : -1;
    r.memoryOurs = memory ? table.Add(l + "memory per shown row, our control, default filter", memoryTarget,
                                      Unit::kilobytesPerRow)
                          : -1;
    r.memoryWine = memory && g.wineRuns > 0
                       ? table.Add(l + "memory per shown row, Wine's control", memoryTarget, Unit::kilobytesPerRow)
                       : -1;
    r.idle = g.everything ? table.Add(l + "processor used while shown and idle, our control, default filter",
                                      idleTarget, Unit::shareOfProcessor)
                          : -1;
    return r;
}

void Progress(const std::string& what, double seconds)
{
    std::fprintf(stderr, "bench: %-56s %.3f s\n", what.c_str(), seconds);
}

void MeasureGroup(HWND parent, Table& table, const Group& g, const GroupRows& r)
{
    for (int run = 0; run < g.runs; ++run) {
        table.Time(r.raw, bench::RawRead(g.path, false, g.everything).seconds);
        table.Time(r.rawAttributes, bench::RawRead(g.path, true, g.everything).seconds);
        if (r.enumeration >= 0)
            table.Time(r.enumeration, bench::EnumerateFolder(g.path));
        const Shown none = ExpandInTree(parent, g.path, nullptr, g.everything);
        table.Time(r.none, none.seconds);
        // The live tree keeps watching what is shown: once, the tree stands a while untouched.
        const Shown ours = ExpandWithFilter(parent, g.path, nullptr, g.everything, run == 0 && r.idle >= 0 ? 3.0 : 0);
        table.Time(r.ours, ours.seconds);
        table.Time(r.oursAgainstShell, ours.seconds);
        table.Time(r.filterCost, ours.seconds);
        if (g.items > 0)
            table.Time(r.perItem, ours.seconds / g.items);
        if (run == 0) {
            table.Time(r.memoryNone, none.bytesPerRow);
            table.Time(r.memoryOurs, ours.bytesPerRow);
            table.Time(r.idle, ours.idleShare);
        }
        if (r.txt >= 0) {
            table.Time(r.txt, ExpandWithFilter(parent, g.path, "*.txt").seconds);
            table.Time(r.three, ExpandWithFilter(parent, g.path, "*.txt;*.cpp;*.h").seconds);
        }
        if (r.oneSearch >= 0)
            table.Time(r.oneSearch, ExpandWithFilter<COneSearchPerFileSylvanet>(parent, g.path, "*.txt").seconds);
        Progress(g.label + " run " + std::to_string(run + 1), ours.seconds);
    }
    for (int run = 0; run < g.wineRuns; ++run) {
        const Shown wine = ExpandInWinesControl(parent, g.path);
        table.Time(r.wine, wine.seconds);
        if (run == 0)
            table.Time(r.memoryWine, wine.bytesPerRow);
        Progress(g.label + " Wine's control", wine.seconds);
    }
}

// 10,000 files made by another process in a shown folder: from the last file to a tree that
// shows them all, and the UI thread's longest stall meanwhile, against the folder expanded fresh.
void MeasureBurstRows(HWND parent, Table& table, const std::wstring& burst, int runs)
{
    const int fresh = table.Add("burst of 10,000 files: the folder expanded fresh", -1);
    const int complete = table.Add("burst of 10,000 files: last file to a tree showing all", fresh);
    const int stall = table.Add("burst of 10,000 files: the UI thread's longest stall", fresh);
    for (int run = 0; run < runs; ++run) {
        RemoveBurstFolder(burst);
        const BurstTimes times = MeasureBurst(parent, burst, 10000);
        table.Time(complete, times.complete);
        table.Time(stall, times.longestStall);
        table.Time(fresh, ExpandInTree(parent, burst, nullptr).seconds);
        RemoveBurstFolder(burst);
        Progress("burst: last file to a complete tree", times.complete);
    }
}

// The demo control's rebuild, and the demo's start against a bare window.
void MeasureDemo(Table& table, const std::wstring& folders500, int runs)
{
    CWnd host;
    HWND hostWindow = CreateWindowExW(0, L"STATIC", L"rebuild", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 400, 0, 400,
                                      600, nullptr, nullptr, nullptr, nullptr);
    host.Attach(hostWindow);
    const int first = table.Add("demo control: first population (desktop root)", -1);
    const int again = table.Add("demo control: PopulateTree, 500-folder folder selected and expanded", first);
    for (int run = 0; run < runs; ++run) {
        const Rebuild times = RebuildDemoTree(host, folders500);
        table.Time(first, times.first);
        table.Time(again, times.again);
        Progress("rebuild", times.again);
    }
    host.Detach();
    DestroyWindow(hostWindow);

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
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == burstMakerSwitch)
        return RunBurstMaker(argv[2], atoi(argv[3]), argv[4]);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int wineRuns = argc > 2 ? std::max(0, atoi(argv[2])) : 1;
    const int largeRuns = argc > 3 ? std::max(0, atoi(argv[3])) : 3;
    const std::string only = argc > 4 ? argv[4] : "";
    wchar_t folders[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"SYLVANET_BENCH_FOLDERS", folders, MAX_PATH)) {
        std::printf("bench: SYLVANET_BENCH_FOLDERS names no folder (tools/bench makes them)\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    SetEnvironmentVariableW(L"SYLVANET_SHELLTREE", L"own");
    if (SylvanetInitialize() != S_OK) {
        std::printf("bench: our control could not be registered\n");
        return 1;
    }
    const std::wstring root(folders);
    const auto at = [&root](const wchar_t* name) { return root + L"\\" + name; };

    HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    Table table;
    const int memoryTarget = table.Add("memory per shown row: the target", -1, Unit::kilobytesPerRow);
    table.Time(memoryTarget, 1024);
    const int idleTarget = table.Add("processor used by a shown tree left idle: the target", -1, Unit::shareOfProcessor);
    table.Time(idleTarget, 0.1);
    const Group groups[] = {
        {"1,000 files", at(L"files-1000"), 1000, runs, runs, true, false},
        {"10,000 files", at(L"files-10000"), 10000, runs, wineRuns, true, false},
        {"100,000 files", at(L"files-100000"), 100000, largeRuns, 0, false, false},
        {"20 folders", at(L"folders-20"), 20, runs, 0, false, false},
        {"500 folders", at(L"folders-500"), 500, runs, 0, false, false},
        {"5,000 folders", at(L"folders-5000"), 5000, runs, 0, false, false},
        {"an empty folder", at(L"folders-0"), 0, runs, 0, false, false},
        {"5-level tree, fully expanded", at(L"tree-5"), 6824, runs, 0, false, true},
    };
    int perItemAtThousand = -1;
    for (const Group& g : groups) {
        if (g.runs == 0 || g.label.find(only) == std::string::npos)
            continue;
        const GroupRows rows = AddRows(table, g, memoryTarget, idleTarget, g.items == 1000 ? -1 : perItemAtThousand);
        if (g.items == 1000)
            perItemAtThousand = rows.perItem;
        MeasureGroup(parent, table, g, rows);
    }
    if (only.empty() || std::string("burst").find(only) != std::string::npos)
        MeasureBurstRows(parent, table, at(L"burst"), runs);
    if (only.empty() || std::string("demo").find(only) != std::string::npos)
        MeasureDemo(table, at(L"folders-500"), runs);
    DestroyWindow(parent);
    table.Print();
    OleUninitialize();
    return 0;
}
