// The burst benchmark: the creating process signals a named event after its last file; the
// UI thread times every message it handles until the tree's row count covers every file.
#include "BurstBench.h"
#include "ShellTree.h"
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Measures how a tree keeps up while another process fills the folder it shows. MeasureBurst shows
// the folder, creates a named event and starts this same program again as the maker, which runs
// RunBurstMaker. Meanwhile AwaitAllRows handles messages and polls the row count and the control's
// pending work. The event must exist before the maker starts, because the maker opens it by name
// and gives up without it.
double Now()
{
    static const LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Widen(const char* text)
{
    // The length includes the terminating null: "abc" gives 4 and a string of 3. Empty text gives
    // 1 and skips the second conversion.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    return wide;
}

// Handles the waiting messages; returns the longest time one of them took.
double PumpTimed()
{
    double longest = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const double start = Now();
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        longest = std::max(longest, Now() - start);
    }
    return longest;
}

HANDLE StartMaker(const std::wstring& folder, int files, const std::wstring& done)
{
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    // The quotes keep paths with spaces as single arguments. The maker sees five arguments in all,
    // which is how main recognises it.
    std::wstring command = L"\"" + std::wstring(module) + L"\" " + Widen(burstMakerSwitch) + L" \"" + folder + L"\" " +
                           std::to_wstring(files) + L" " + done;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer. The caller
    // must close the returned process handle; null means the start failed.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Handles the window's messages, timing each, until the tree holds `rows` rows after `done`
// was signalled and shows them (its redraw is on again), and the rows are painted with their icons.
BurstTimes AwaitAllRows(HWND parent, HWND tree, int rows, HANDLE done)
{
    BurstTimes times;
    double lastFile = -1, stall = 0;
    const double giveUp = Now() + 300;
    while (Now() < giveUp) {
        // A negative lastFile means the signal has not been seen yet. The clock starts when this
        // loop notices the event.
        if (lastFile < 0 && WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
            lastFile = Now();
        const bool allRows = tree && static_cast<int>(TreeView_GetCount(tree)) == rows;
        if (lastFile >= 0 && allRows && ShellTreeChangesPending() == 0) {
            UpdateWindow(parent);
            while (ShellTreeIconsPending() > 0 && Now() < giveUp) {
                // The wait is capped at 1 ms so that the pending count is read again even when no
                // message arrives.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
                stall = std::max(stall, PumpTimed());
            }
            UpdateWindow(parent);
            times.complete = Now() - lastFile;
            break;
        }
        HANDLE waits[] = {done};
        // Once signalled, the event stays set and would end every wait at once, so it is then left
        // out and only input or the 5 ms limit wakes the loop.
        MsgWaitForMultipleObjects(lastFile < 0 ? 1 : 0, waits, FALSE, 5, QS_ALLINPUT);
        stall = std::max(stall, PumpTimed());
    }
    // After the 300 s limit complete stays -1, but the longest stall is still reported.
    times.longestStall = stall;
    return times;
}

} // namespace

int RunBurstMaker(const char* folder, int files, const char* done)
{
    const std::wstring path = Widen(folder);
    HANDLE finished = OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(done).c_str());
    if (!finished)
        return 3;
    int made = 0;
    for (int i = 0; i < files; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"\\burst-%05d.txt", i);
        // CREATE_NEW fails on a file that already exists, so a leftover file is not counted as
        // made and the exit code becomes 4.
        HANDLE file = CreateFileW((path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            ++made;
        }
    }
    // Signalled even if some files failed, so the waiting process still learns that the maker is
    // done.
    SetEvent(finished);
    CloseHandle(finished);
    return made == files ? 0 : 4;
}

BurstTimes MeasureBurst(HWND parent, const std::wstring& folder, int files)
{
    BurstTimes times;
    CreateDirectoryW(folder.c_str(), nullptr);
    // One file already there, so that the folder's row is expanded when the burst comes.
    CloseHandle(CreateFileW((folder + L"\\burst-first.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    IShellItem* root = nullptr;
    INameSpaceTreeControl* control = nullptr;
    if (FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&root))))
        return times;
    if (FAILED(CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&control)))) {
        root->Release();
        return times;
    }
    RECT rect = {0, 0, 400, 600};
    control->Initialize(parent, &rect, NSTCS_HASEXPANDOS | NSTCS_HASLINES | NSTCS_ROOTHASEXPANDO);
    control->AppendRoot(root, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, nullptr);
    HWND host = nullptr;
    IUnknown_GetWindow(control, &host);
    HWND tree = FindWindowExW(host, nullptr, WC_TREEVIEWW, nullptr);
    UpdateWindow(parent);
    // Clears the messages left from building the tree, so they do not count towards the burst's
    // longest stall.
    PumpTimed();

    const std::wstring doneName = L"sylvanet-burst-" + std::to_wstring(GetCurrentProcessId());
    // Manual reset keeps the event signalled after the first wait that sees it. The process id
    // keeps the name apart from other running copies.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, doneName.c_str());
    HANDLE maker = StartMaker(folder, files, doneName);
    if (maker) {
        // The two extra rows are the root and burst-first.txt: 10000 files make 10002 rows.
        times = AwaitAllRows(parent, tree, files + 2, done);
        WaitForSingleObject(maker, 10000);
        CloseHandle(maker);
    }
    CloseHandle(done);
    control->RemoveAllRoots();
    control->Release();
    if (host)
        DestroyWindow(host);
    root->Release();
    PumpTimed();
    return times;
}

void RemoveBurstFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // This also passes over "." and "..". A real subfolder is left in place, and the
            // folder itself then cannot be removed.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + data.cFileName).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}
