// ComObject<Derived, Interfaces...>: the IUnknown of our COM objects. The count starts at 1
// and changes only through interlocked calls; the last Release deletes the object;
// QueryInterface answers from Derived::interfaceTable(), a QITAB list ending in a null entry.
// From construction to destruction every object counts among the module's live objects.
#pragma once
#include "base/ComRef.h"
#include <shlwapi.h>

namespace shelltree {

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
