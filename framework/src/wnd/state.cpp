// The thread's framework state as the window layer sees it, and the idle-time
// release of temporary handle objects.
#include "afxwin.h"
#include "fw/wnd/handlemap.h"

FwAppHooks& FwGetAppHooks()
{
    static FwAppHooks hooks;
    return hooks;
}

HINSTANCE AfxGetInstanceHandle()
{
    HINSTANCE instance = FwGetAppHooks().instance;
    return instance != nullptr ? instance : ::GetModuleHandle(nullptr);
}

CWinApp* AfxGetApp()
{
    return FwGetAppHooks().app;
}

CWinThread* AfxGetThread()
{
    return FwGetAppHooks().thread;
}

CWnd* AfxGetMainWnd()
{
    CWnd* (*mainWnd)() = FwGetAppHooks().mainWnd;
    return mainWnd != nullptr ? mainWnd() : nullptr;
}

void AfxDeleteTempWindowObjects()
{
    FwDeleteTempWindows();
    FwDeleteTempMenus();
    FwDeleteTempGdiObjects();
}
