// The framework's window layer: command targets, message maps, windows,
// dialogs and data exchange, and (through fw/app.h) the application, frame,
// document and view classes. Includes the base layer (afx.h).
#pragma once
#include "afx.h"
#if __has_include("fw/app.h")
#include "fw/app.h"
#endif
