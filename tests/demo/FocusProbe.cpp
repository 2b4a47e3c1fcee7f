// focusprobe TITLE [switch|close|click]: what a user does by switching to another application
// and back. Takes the foreground with a window of its own, then gives it back to the window
// whose title starts with TITLE (switching to it, closing its own window, or clicking the
// other's caption), and prints the window class that holds the keyboard focus in that
// window's thread at each stage: "before CLASS away CLASS after CLASS".
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Find {
    const char* prefix;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND hwnd, LPARAM lParam)
{
    auto* f = reinterpret_cast<Find*>(lParam);
    char title[256] = "";
    GetWindowTextA(hwnd, title, sizeof(title));
    if (IsWindowVisible(hwnd) && std::strncmp(title, f->prefix, std::strlen(f->prefix)) == 0) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindTopLevel(const char* prefix)
{
    Find find = {prefix, nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&find));
    return find.found;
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

} // namespace

int main(int argc, char** argv)
{
    HWND target = argc > 1 ? FindTopLevel(argv[1]) : nullptr;
    if (!target) {
        std::printf("no-window\n");
        return 1;
    }
    const std::string before = FocusClass(target);
    HWND own = CreateWindowExA(0, "EDIT", "focusprobe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 120,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(own);
    SetFocus(own);
    PumpFor(500);
    const std::string away = GetForegroundWindow() == own ? FocusClass(target) + "/elsewhere" : FocusClass(target);
    const std::string how = argc > 2 ? argv[2] : "switch";
    if (how == "close") {
        DestroyWindow(own);
        own = nullptr;
    } else if (how == "click") {
        RECT rect;
        GetWindowRect(target, &rect);
        SetCursorPos(rect.left + 200, rect.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 3);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    } else {
        SetForegroundWindow(target);
    }
    // A loaded machine may take a while to activate the window: wait for the focus to arrive.
    std::string after = FocusClass(target);
    for (DWORD waited = 0; waited < 5000 && after != "SysTreeView32"; waited += 100) {
        PumpFor(100);
        after = FocusClass(target);
    }
    if (own)
        DestroyWindow(own);
    std::printf("before %s away %s after %s\n", before.c_str(), away.c_str(), after.c_str());
    std::fflush(stdout);
    return 0;
}
