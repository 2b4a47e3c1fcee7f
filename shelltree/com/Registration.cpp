// Registration of our namespace tree control as the class object of
// CLSID_NamespaceTreeControl, and the count of our live COM objects.
#include "ShellTree.h"
#include "view/IconThread.h"
#include "com/Control.h"
#include "base/ComObject.h"
#include <shlwapi.h>
#include <cstdio>
#include <exception>
#include <new>

namespace shelltree {
namespace {

LONG liveObjects = 0;
// A class object is registered for the apartment of the thread that registers it, and is
// revoked from that thread: each thread keeps its own registration, so no lock is needed.
thread_local DWORD registration = 0;
thread_local int nesting = 0;  // this thread's Register calls not yet matched by Revoke

// One per process, never deleted, so it counts no references and no live object.
class ControlFactory final : public IClassFactory {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(ControlFactory, IClassFactory), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
    IFACEMETHODIMP_(ULONG) Release() override { return 1; }
    IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return Control::create(riid, ppv);
    }
    IFACEMETHODIMP LockServer(BOOL) override { return S_OK; }
};

ControlFactory factory;

bool runningOnWine() noexcept
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// "own" forces our control, "system" the system's; anything else lets the platform decide.
bool wantOwnControl() noexcept
{
    wchar_t choice[16] = L"";
    const DWORD length = GetEnvironmentVariableW(L"SYLVANET_SHELLTREE", choice, ARRAYSIZE(choice));
    if (length > 0 && length < ARRAYSIZE(choice)) {
        if (lstrcmpiW(choice, L"own") == 0)
            return true;
        if (lstrcmpiW(choice, L"system") == 0)
            return false;
    }
    return runningOnWine();
}

} // namespace

void objectCreated() noexcept { InterlockedIncrement(&liveObjects); }
void objectDestroyed() noexcept { InterlockedDecrement(&liveObjects); }

HRESULT containedException(const char* where) noexcept
{
    char text[256];
    HRESULT hr = E_UNEXPECTED;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
        snprintf(text, sizeof text, "shelltree: out of memory in %s\n", where);
    } catch (const std::exception& e) {
        snprintf(text, sizeof text, "shelltree: exception \"%s\" contained in %s\n", e.what(), where);
    } catch (...) {
        snprintf(text, sizeof text, "shelltree: exception contained in %s\n", where);
    }
    OutputDebugStringA(text);
    return hr;
}

} // namespace shelltree

HRESULT ShellTreeRegister()
{
    using namespace shelltree;
    if (registration || wantOwnControl())
        return ShellTreeRegisterOwn();
    ++nesting;
    return S_FALSE;
}

HRESULT ShellTreeRegisterOwn()
{
    using namespace shelltree;
    ++nesting;
    if (registration)
        return S_OK;
    const HRESULT hr = CoRegisterClassObject(CLSID_NamespaceTreeControl, &factory, CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, &registration);
    if (FAILED(hr))
        registration = 0;
    else
        prepareIcons();
    return hr;
}

void ShellTreeRevoke()
{
    using namespace shelltree;
    if (nesting == 0 || --nesting > 0 || !registration)
        return;
    CoRevokeClassObject(registration);
    registration = 0;
}

LONG ShellTreeLiveObjects()
{
    return InterlockedCompareExchange(&shelltree::liveObjects, 0, 0);
}

LONG ShellTreeIconsPending()
{
    return shelltree::iconsAwaited();
}

LONG ShellTreeChangesPending()
{
    return shelltree::liveTreesUpdating();
}
