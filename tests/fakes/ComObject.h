// ComObject<Derived, Interfaces...>: the IUnknown of the test doubles. The count starts at 1
// and changes only through interlocked calls, the last Release deletes the object, and
// QueryInterface answers from Derived::InterfaceTable(), a QITAB list. The shell tree's own
// template is not used: its objects count among ShellTreeLiveObjects(), which the suites check
// against what our control leaves alive, and its header is the shell tree's, not a user's.
#pragma once
#include <windows.h>
#include <shlwapi.h>

template <class Derived, class... Interfaces>
class ComObject : public Interfaces...
{
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return QISearch(static_cast<Derived*>(this), Derived::InterfaceTable(), riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_nRefs); }
    IFACEMETHODIMP_(ULONG) Release() override
    {
        const LONG nRefs = InterlockedDecrement(&m_nRefs);
        if (nRefs == 0)
            delete static_cast<Derived*>(this);
        return nRefs;
    }

protected:
    ComObject() = default;
    ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    LONG m_nRefs = 1;
};
