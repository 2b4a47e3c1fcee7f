// Shared helpers of the control suites.
#include "ControlTestSupport.h"
#include <cstdio>

namespace {
const char kTestWindowClass[] = "SylvanetControlTestWindow";
}

TestWindow::TestWindow(int cx, int cy, bool bVisible)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kTestWindowClass;
    // The result is ignored because a second TestWindow in the same process finds the class
    // already registered. The window is then made from that earlier registration.
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, kTestWindowClass, "control test",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (bVisible ? WS_VISIBLE : 0),
                             40, 40, cx, cy, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    m_wnd.Attach(m_hwnd);
}

TestWindow::~TestWindow()
{
    Destroy();
}

void TestWindow::Destroy()
{
    // The CWnd lets go of the handle first, so it never holds a window that is gone. A second
    // call, as from the destructor after an explicit Destroy, finds both handles null and just
    // pumps messages.
    if (m_wnd.GetSafeHwnd())
        m_wnd.Detach();
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
    PumpMessages();
}

void PumpMessages(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // With `ms` 0 the queue is drained once without sleeping, since an unsigned difference is
        // never below 0. The subtraction also stays right when the tick count wraps.
        if (ms)
            Sleep(5);
    } while (GetTickCount() - start < ms);
}

ULONG RefCount(IUnknown* p)
{
    // Release answers the count after its own decrement, which undoes the AddRef, so the object is
    // left as it was. `p` must not be null.
    p->AddRef();
    return p->Release();
}

std::string HrText(HRESULT hr)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// ctest runs the live suite once per setting of SYLVANET_SHELLTREE: "system" keeps Wine's
// control, "own" (like no setting under Wine) puts ours in place.
bool OwnControlChosen()
{
    if (!SYLVANET_OWN_SHELLTREE)
        return false;  // a build without our control always has the system's
    char szSetting[16] = "";
    const DWORD cch = GetEnvironmentVariableA("SYLVANET_SHELLTREE", szSetting, sizeof szSetting);
    return !(cch > 0 && cch < sizeof szSetting && lstrcmpiA(szSetting, "system") == 0);
}
