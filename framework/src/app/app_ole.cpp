// AfxOleInit / AfxOleTerm: the application's OLE apartment, made once and undone once.
#include <afxdisp.h>
#include <ole2.h>

namespace {
bool g_oleStarted = false;
}

BOOL AfxOleInit()
{
    if (g_oleStarted)
        return TRUE;
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    g_oleStarted = true;
    return TRUE;
}

void AfxOleTerm(BOOL bJustRevoke)
{
    if (!g_oleStarted)
        return;
    g_oleStarted = false;
    if (!bJustRevoke)
        ::OleUninitialize();
}
