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

DWORD WINAPI MoveAndRelease(void* parameter)
{
    const POINT to = *static_cast<POINT*>(parameter);
    for (int step = 0; step < 6; ++step) {
        Sleep(100);
        MouseTo({to.x - 5 + step, to.y}, 0);
    }
    Sleep(200);
    MouseTo(to, MOUSEEVENTF_LEFTUP);
    return 0;
}

} // namespace

void DragWithMouse(POINT from, POINT to, const std::function<void()>& startDrag)
{
    MouseTo(from, MOUSEEVENTF_LEFTDOWN);
    HANDLE thread = CreateThread(nullptr, 0, MoveAndRelease, &to, 0, nullptr);
    startDrag();
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    MouseTo(to, MOUSEEVENTF_LEFTUP);  // whatever happened, the button is up again
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

void ClickWithMouse(POINT screen)
{
    MouseTo(screen, 0);
    MouseTo(screen, MOUSEEVENTF_LEFTDOWN);
    MouseTo(screen, MOUSEEVENTF_LEFTUP);
}
