// ComObject<Derived, Interfaces...>: the IUnknown of our COM objects. The count starts at 1
// and changes only through interlocked calls; the last Release deletes the object;
// QueryInterface answers from Derived::interfaceTable(), a QITAB list ending in a null entry.
// From construction to destruction every object counts among the module's live objects.
// guarded(): where an exception stops at a COM method or a window procedure.
#pragma once
#include "base/ComRef.h"
#include <shlwapi.h>

namespace shelltree {

// Called from a catch block: what the exception in flight becomes where it is contained,
// E_OUTOFMEMORY for std::bad_alloc and E_UNEXPECTED for anything else. It leaves a trace for
// the developer: a line naming the exception and `where` goes to the debugger.
HRESULT containedException(const char* where) noexcept;

// Runs the body of a COM method (or of any boundary that answers with an HRESULT) that calls
// code which may throw: nothing thrown passes the boundary.
template <class Call>
HRESULT guarded(const char* where, Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return containedException(where);
    }
}

// The same for a boundary with an answer of another kind (a window procedure's LRESULT):
// `failed` is the answer when an exception was contained.
template <class Result, class Call>
Result guarded(const char* where, Result failed, Call&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        containedException(where);
        return failed;
    }
}

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return QISearch(static_cast<Derived*>(this), Derived::interfaceTable(), riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refCount); }
    IFACEMETHODIMP_(ULONG) Release() override
    {
        const LONG count = InterlockedDecrement(&refCount);
        if (count == 0)
            delete static_cast<Derived*>(this);
        return count;
    }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

protected:
    ComObject() noexcept { objectCreated(); }
    ~ComObject() { objectDestroyed(); }

private:
    LONG refCount = 1;
};

} // namespace shelltree
