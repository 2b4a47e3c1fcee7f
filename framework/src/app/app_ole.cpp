// AfxOleInit / AfxOleTerm: the application's OLE apartment and our namespace
// tree control's registration, made once and undone once.
#include <afxdisp.h>
#include <ole2.h>
#include "ShellTree.h"

namespace {
bool g_oleStarted = false;
}

BOOL AfxOleInit()
{
    if (g_oleStarted)
        return TRUE;
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    ShellTreeRegister();
    g_oleStarted = true;
    return TRUE;
}

void AfxOleTerm(BOOL bJustRevoke)
{
    if (!g_oleStarted)
        return;
    g_oleStarted = false;
    ShellTreeRevoke();
    if (!bJustRevoke)
        ::OleUninitialize();
}
