// wintool: drives another program's top-level window from outside.
//   wintool wait-tree TITLE [TIMEOUT_MS]  waits until a window whose title starts with TITLE shows a
//                                         tree view with items and has nothing left to paint
//   wintool command TITLE ID              posts WM_COMMAND ID to that window (a menu choice)
//   wintool close TITLE [TIMEOUT_MS]      posts WM_CLOSE to that window and waits for its process;
//                                         exits with the process's exit code
//   wintool mouse TITLE X Y [ACTION]      puts the mouse at X,Y of that window's tree view and, with
//                                         ACTION click or rclick, presses a button there
//   wintool focus TITLE [HOW]             takes the foreground, gives it back by HOW (switch, close or
//                                         click) and reports where the keyboard focus is: "before
//                                         CLASS away CLASS after CLASS"
// Results are printed on stdout and, when SYLVANET_WINTOOL_OUT names a file, written there too.
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct FindTitle {
    const char* prefix;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND hwnd, LPARAM lParam)
{
    auto* find = reinterpret_cast<FindTitle*>(lParam);
    char title[512] = "";
    GetWindowTextA(hwnd, title, sizeof(title));
    if (IsWindowVisible(hwnd) && std::strncmp(title, find->prefix, std::strlen(find->prefix)) == 0) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindTopLevel(const char* prefix)
{
    FindTitle find = {prefix, nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

struct FindTree {
    HWND tree;
};

BOOL CALLBACK MatchTree(HWND hwnd, LPARAM lParam)
{
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (std::strcmp(cls, WC_TREEVIEWA) == 0 && IsWindowVisible(hwnd) &&
        SendMessageA(hwnd, TVM_GETCOUNT, 0, 0) > 0) {
        reinterpret_cast<FindTree*>(lParam)->tree = hwnd;
        return FALSE;
    }
    return TRUE;
}

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (const char* out = std::getenv("SYLVANET_WINTOOL_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

int WaitTree(const char* title, DWORD timeout)
{
    DWORD start = GetTickCount();
    int quiet = 0;
    while (GetTickCount() - start < timeout) {
        HWND top = FindTopLevel(title);
        FindTree find = {nullptr};
        if (top)
            EnumChildWindows(top, MatchTree, reinterpret_cast<LPARAM>(&find));
        // Painted: the tree has items and neither it nor its frame has an update region, twice in a row.
        if (find.tree && !GetUpdateRect(find.tree, nullptr, FALSE) && !GetUpdateRect(top, nullptr, FALSE))
            ++quiet;
        else
            quiet = 0;
        if (quiet >= 3) {
            Report("ready");
            return 0;
        }
        Sleep(200);
    }
    Report("timeout");
    return 1;
}

int Close(const char* title, DWORD timeout)
{
    HWND top = FindTopLevel(title);
    if (!top) {
        Report("no-window");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    PostMessageA(top, WM_CLOSE, 0, 0);
    if (!process) {
        Report("closed");
        return 0;
    }
    DWORD code = 1;
    if (WaitForSingleObject(process, timeout) != WAIT_OBJECT_0) {
        Report("still-running");
    } else {
        GetExitCodeProcess(process, &code);
        Report("exit " + std::to_string(code));
    }
    CloseHandle(process);
    return static_cast<int>(code);
}

// The mouse over the tree view at `x`,`y` of its client area, and a click when asked.
int Mouse(const char* title, int x, int y, const char* action)
{
    HWND top = FindTopLevel(title);
    FindTree find = {nullptr};
    if (top)
        EnumChildWindows(top, MatchTree, reinterpret_cast<LPARAM>(&find));
    if (!find.tree) {
        Report("no-window");
        return 1;
    }
    POINT point = {x, y};
    ClientToScreen(find.tree, &point);
    SetCursorPos(point.x, point.y);
    const bool right = std::strcmp(action, "rclick") == 0;
    if (right || std::strcmp(action, "click") == 0) {
        INPUT press[2] = {};
        press[0].type = press[1].type = INPUT_MOUSE;
        press[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
        press[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
        SendInput(2, press, sizeof(INPUT));
    }
    Report("moved");
    return 0;
}

std::string FocusClass(HWND top)
{
    GUITHREADINFO info = {sizeof(info)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus)
        return "none";
    char cls[64] = "";
    GetClassNameA(info.hwndFocus, cls, sizeof(cls));
    return cls;
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(20);
    }
}

// A left click on the middle of the window's caption.
void ClickCaption(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    SetCursorPos(rect.left + 200, rect.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 3);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// Another application takes the foreground with a window of its own, then gives it back to the
// window (switching to it, closing its own window, or clicking the other's caption); reports the
// window class that holds the keyboard focus in that window's thread at each stage.
int Focus(const char* title, const std::string& how)
{
    HWND target = FindTopLevel(title);
    if (!target) {
        Report("no-window");
        return 1;
    }
    const std::string before = FocusClass(target);
    HWND own = CreateWindowExA(0, "EDIT", "wintool focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 120,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(own);
    SetFocus(own);
    PumpFor(500);
    const std::string away = GetForegroundWindow() == own ? FocusClass(target) + "/elsewhere" : FocusClass(target);
    if (how == "close") {
        DestroyWindow(own);
        own = nullptr;
    } else if (how == "click") {
        ClickCaption(target);
    } else {
        SetForegroundWindow(target);
    }
    // A loaded machine may take a while to activate the window: wait for the focus to arrive.
    // A click the display server dropped under load is made once more.
    std::string after = FocusClass(target);
    for (DWORD waited = 0; waited < 15000 && after != "SysTreeView32"; waited += 100) {
        PumpFor(100);
        after = FocusClass(target);
        if (how == "click" && waited == 5000 && after != "SysTreeView32")
            ClickCaption(target);
    }
    if (own)
        DestroyWindow(own);
    Report("before " + before + " away " + away + " after " + after);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: wintool wait-tree|close TITLE [TIMEOUT_MS] | command TITLE ID | mouse TITLE X Y [click|rclick] | focus TITLE [switch|close|click]\n");
        return 2;
    }
    DWORD timeout = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 60000;
    if (std::strcmp(argv[1], "wait-tree") == 0)
        return WaitTree(argv[2], timeout);
    if (std::strcmp(argv[1], "command") == 0) {
        HWND top = FindTopLevel(argv[2]);
        if (!top || argc < 4) {
            Report("no-window");
            return 1;
        }
        PostMessageA(top, WM_COMMAND, MAKEWPARAM(std::strtoul(argv[3], nullptr, 10), 0), 0);
        Report("posted");
        return 0;
    }
    if (std::strcmp(argv[1], "close") == 0)
        return Close(argv[2], timeout);
    if (std::strcmp(argv[1], "mouse") == 0 && argc >= 5)
        return Mouse(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc > 5 ? argv[5] : "move");
    if (std::strcmp(argv[1], "focus") == 0)
        return Focus(argv[2], argc > 3 ? argv[3] : "switch");
    std::fprintf(stderr, "wintool: unknown command %s\n", argv[1]);
    return 2;
}
