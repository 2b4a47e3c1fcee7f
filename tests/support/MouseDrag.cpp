// Drags with real mouse input (see MouseDrag.h).
#include "MouseDrag.h"

namespace {

void MouseTo(POINT screen, DWORD buttons)
{
    SetCursorPos(screen.x, screen.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof(input));
}

struct Path {
    POINT to;
    MouseDragOptions options;
};

DWORD upOf(const MouseDragOptions& options) { return options.rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP; }

DWORD WINAPI MoveAndRelease(void* parameter)
{
    const Path path = *static_cast<Path*>(parameter);
    const POINT to = path.to;
    for (int step = 0; step < 6; ++step) {
        Sleep(100);
        MouseTo({to.x - 5 + step, to.y}, 0);
    }
    // It stays there, moving by a pixel now and then.
    for (DWORD waited = 0; waited < path.options.hoverMs; waited += 100) {
        Sleep(100);
        MouseTo({to.x + static_cast<LONG>((waited / 100) % 2), to.y}, 0);
    }
    MouseTo(to, upOf(path.options));
    return 0;
}

} // namespace

void DragWithMouse(POINT from, POINT to, const std::function<void()>& startDrag, MouseDragOptions options)
{
    MouseTo(from, options.rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Path path = {to, options};
    HANDLE thread = CreateThread(nullptr, 0, MoveAndRelease, &path, 0, nullptr);
    startDrag();
    WaitForSingleObject(thread, 5000 + options.hoverMs);
    CloseHandle(thread);
    MouseTo(to, upOf(options));  // whatever happened, the button is up again
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}
