// OLE initialisation for the application: AfxOleInit makes the thread an OLE
// apartment and puts our namespace tree control in place where it is needed.
#pragma once
#include "afxwin.h"

// OleInitialize, then ShellTreeRegister(); undone by AfxOleTerm, which the
// application's end (AfxWinMain, fw::EndApplication) calls. FALSE when OLE
// could not be initialised.
BOOL AfxOleInit();
void AfxOleTerm(BOOL bJustRevoke = FALSE);
