// CSylvanetDemoDoc: everything is the framework's default.
#include "SylvanetDemoDoc.h"

IMPLEMENT_DYNCREATE(CSylvanetDemoDoc, CDocument)

BEGIN_MESSAGE_MAP(CSylvanetDemoDoc, CDocument)
END_MESSAGE_MAP()
