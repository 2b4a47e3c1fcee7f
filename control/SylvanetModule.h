// Module-wide bookkeeping shared by the sink and the filter: the count of
// live COM objects, and containment of exceptions at COM boundaries.
#pragma once
#include <afxwin.h>

void SylvanetObjectCreated();
void SylvanetObjectDestroyed();

// Runs a call that may throw (an override, a string conversion) where nothing
// may escape to the caller: a thrown exception gives hrOnThrow instead.
template <class Call>
HRESULT SylvanetContain(HRESULT hrOnThrow, Call call) noexcept
{
    try {
        return call();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return hrOnThrow;
}
