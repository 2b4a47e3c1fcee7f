// CSylvanetDemoDoc: the demo's document. It holds nothing and is never modified; it is
// only the occasion for another tree window.
#pragma once
#include <afxwin.h>

class CSylvanetDemoDoc : public CDocument
{
    DECLARE_DYNCREATE(CSylvanetDemoDoc)

protected:
    DECLARE_MESSAGE_MAP()
};
