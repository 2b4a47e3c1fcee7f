// The framework's private window messages (frames, views, control bars and
// idle processing talk through these) and the layout request of control bars.
#pragma once
#include <windows.h>

#define WM_SETMESSAGESTRING     0x0362   // wParam: string id, or lParam: text
#define WM_IDLEUPDATECMDUI      0x0363   // wParam: bDisableIfNoHandler
#define WM_INITIALUPDATE        0x0364
#define WM_COMMANDHELP          0x0365
#define WM_HELPHITTEST          0x0366
#define WM_EXITHELPMODE         0x0367
#define WM_RECALCPARENT         0x0368
#define WM_SIZEPARENT           0x0361   // lParam: AFX_SIZEPARENTPARAMS*
#define WM_SIZECHILD            0x0369
#define WM_KICKIDLE             0x036A
#define WM_QUERYCENTERWND       0x036B
#define WM_DISABLEMODAL         0x036C
#define WM_FLOATSTATUS          0x036D
#define WM_ACTIVATETOPLEVEL     0x036E
#define WM_POPMESSAGESTRING     0x0375

// What RepositionBars hands each child in WM_SIZEPARENT: a bar takes its
// space from rect and, when hDWP is set, moves itself with it.
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};
