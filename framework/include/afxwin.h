// The framework's window layer: command targets, message maps, windows,
// dialogs and data exchange, and the application, frame, document and view
// classes. Includes the base layer (afx.h).
#pragma once
#include "afx.h"
#include "fw/cmdtarget.h"
#include "fw/window.h"
#if __has_include("fw/app.h")
#include "fw/app.h"
#endif
