// The diagnostics of a unit built without _DEBUG, for DiagnosticsTest.cpp: every one of them
// fails or traces, and only VERIFY's expression is evaluated.
#include <afx.h>

int ReleaseDiagnosticsEvaluations()
{
    int nEvaluated = 0;
    ASSERT(++nEvaluated == 0);
    VERIFY(++nEvaluated == 0);
    TRACE("%d\n", ++nEvaluated);
    TRACE1("%d\n", ++nEvaluated);
    return nEvaluated;
}
