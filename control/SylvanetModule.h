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
// may escape to the caller, a COM boundary: a thrown exception gives hrOnThrow instead,
// and a Debug build traces it.
template <class Call>
HRESULT SylvanetContain(HRESULT hrOnThrow, Call call) noexcept
{
    try {
        return call();
    } catch (CException* e) {
        e->Delete();
        TRACE("Sylvanet: a framework exception contained at a COM boundary, answered 0x%08lX\n", hrOnThrow);
        return hrOnThrow;
    } catch (...) {
        TRACE("Sylvanet: an exception contained at a COM boundary, answered 0x%08lX\n", hrOnThrow);
        return hrOnThrow;
    }
}
