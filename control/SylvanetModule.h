// Module-wide bookkeeping shared by the sink and the filter: the count of
// live COM objects, and containment of exceptions at COM boundaries.
#pragma once
#include <afxwin.h>

void SylvanetObjectCreated();
void SylvanetObjectDestroyed();

// AddRef and Release of a COM object of this module: its m_nRefCount changes only by
// interlocked calls, and the object deletes itself when the count reaches zero.
#define SYLVANET_IMPLEMENT_REFCOUNT(theClass)                                                  \
    IFACEMETHODIMP_(ULONG) theClass::AddRef() { return InterlockedIncrement(&m_nRefCount); }    \
    IFACEMETHODIMP_(ULONG) theClass::Release()                                                 \
    {                                                                                          \
        const LONG nLeft = InterlockedDecrement(&m_nRefCount);                                 \
        if (nLeft == 0)                                                                        \
            delete this;                                                                       \
        return nLeft;                                                                          \
    }

// Runs a call that may throw (an override, a string conversion) where nothing
// may escape to the caller: a thrown exception gives hrOnThrow instead.
template <class Call>
HRESULT SylvanetContain(HRESULT hrOnThrow, Call call) noexcept
{
    try {
        return call();
    } catch (CException* e) {
        e->Delete();
        return hrOnThrow;
    } catch (...) {
        return hrOnThrow;
    }
}
