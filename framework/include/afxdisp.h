// OLE initialisation for the application: AfxOleInit makes the thread an OLE
// apartment.
#pragma once
#include "afxwin.h"

// OleInitialize, once; undone by AfxOleTerm, which the
// application's end (AfxWinMain, fw::EndApplication) calls. FALSE when OLE
// could not be initialised.
BOOL AfxOleInit();
void AfxOleTerm(BOOL bJustRevoke = FALSE);
