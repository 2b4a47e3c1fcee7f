// Waiting for a condition while messages are dispatched (see PumpUntil.h).
#include "PumpUntil.h"

namespace {

void DispatchQueued()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void (*g_dispatch)() = DispatchQueued;

} // namespace

void SetMessageDispatch(void (*dispatch)())
{
    g_dispatch = dispatch ? dispatch : DispatchQueued;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        g_dispatch();
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpMessages(DWORD ms)
{
    g_dispatch();
    if (ms)
        PumpUntil([] { return false; }, ms);
}
