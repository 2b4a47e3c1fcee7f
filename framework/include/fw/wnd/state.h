// The thread's framework state that the window layer reads and the
// application layer fills in: the application, its thread and main window.
#pragma once
#include <windows.h>

class CWinApp;
class CWinThread;
class CWnd;

// Owned by the application layer: it sets these when the application object
// and its thread start, so that this layer links without that one.
struct FwAppHooks {
    CWinApp* app = nullptr;
    CWinThread* thread = nullptr;
    CWnd* (*mainWnd)() = nullptr;      // the thread's main window (m_pMainWnd)
    LPCTSTR appName = nullptr;         // caption of CWnd::MessageBox by default
    HINSTANCE instance = nullptr;      // the program's module; the executable's when unset
};
FwAppHooks& FwGetAppHooks();

HINSTANCE AfxGetInstanceHandle();
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// Deletes the temporary CWnd, CMenu, CDC and GDI objects that FromHandle made
// for handles without a permanent object. The application's idle time calls it;
// a pointer obtained from FromHandle is not valid past that point.
void AfxDeleteTempWindowObjects();
