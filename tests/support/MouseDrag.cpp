// Drags with real mouse input (see MouseDrag.h).
#include "MouseDrag.h"
#include "PumpUntil.h"

namespace {

void MouseTo(POINT screen, DWORD buttons)
{
    SetCursorPos(screen.x, screen.y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the primary screen, hence the division by
    // width minus one: at 1920 pixels, x = 1919 gives 65535.
    input.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof(input));
}

struct Drag {
    HWND listener;  // a window of the dragging thread
    POINT to;
};

// Once the drag loop reads messages (a message sent to the dragging thread is answered only
// then), moves to the end in steps and lets go there; the loop reads the input in order.
DWORD WINAPI MoveAndRelease(void* parameter)
{
    const Drag drag = *static_cast<Drag*>(parameter);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(drag.listener, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    for (int step = 0; step < 6; ++step)
        MouseTo({drag.to.x - 5 + step, drag.to.y}, 0);
    MouseTo(drag.to, MOUSEEVENTF_LEFTUP);
    return 0;
}

} // namespace

void DragWithMouse(POINT from, POINT to, const std::function<void()>& startDrag)
{
    const HWND listener = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    MouseTo(from, MOUSEEVENTF_LEFTDOWN);
    Drag drag = {listener, to};
    HANDLE thread = CreateThread(nullptr, 0, MoveAndRelease, &drag, 0, nullptr);
    startDrag();
    PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 10000);
    CloseHandle(thread);
    DestroyWindow(listener);
    MouseTo(to, MOUSEEVENTF_LEFTUP);  // whatever happened, the button is up again
    PumpMessages();
}

void ClickWithMouse(POINT screen)
{
    MouseTo(screen, 0);
    MouseTo(screen, MOUSEEVENTF_LEFTDOWN);
    MouseTo(screen, MOUSEEVENTF_LEFTUP);
}
