// The framework's extension classes: control bars (CControlBar, CToolBar,
// CStatusBar) and their styles.
#pragma once
#include "afxwin.h"
#include "fw/frame/bars.h"
