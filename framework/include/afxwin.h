// The framework's window layer: command targets, message maps, windows,
// dialogs and data exchange, and (through fw/app.h) the application, frame,
// document and view classes. Includes the base layer (afx.h).
#pragma once
#include "afx.h"
#include "atltypes.h"
#include "afxres.h"
#include "fw/wnd/state.h"
#include "fw/wnd/cmdtarget.h"
#include "fw/wnd/msgmap.h"
#include "fw/wnd/gdi.h"
#include "fw/wnd/menu.h"
#include "fw/wnd/wnd.h"
#include "fw/wnd/dialog.h"
#if __has_include("fw/app.h")
#include "fw/app.h"
#endif
