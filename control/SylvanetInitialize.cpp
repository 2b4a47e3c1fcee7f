// SylvanetInitialize: the process's one decision of which namespace tree control CSylvanet
// makes. Ours stands in where the host's own control is Wine's, which never asks the filter;
// a build without ours (SYLVANET_OWN_SHELLTREE off) always leaves the system's in place.
#include "Sylvanet.h"
#ifdef SYLVANET_OWN_SHELLTREE
#include "ShellTree.h"
#include <mutex>

namespace {
std::mutex g_decisionLock;
bool g_bDecided = false;
HRESULT g_hrDecision = S_FALSE;
// A class object is registered for one apartment: once the process has chosen ours, each
// further thread that makes a control registers ours for its own apartment.
thread_local bool t_bRegistered = false;
}

HRESULT SylvanetInitialize()
{
    std::lock_guard<std::mutex> lock(g_decisionLock);
    if (g_bDecided && (g_hrDecision != S_OK || t_bRegistered))
        return g_hrDecision;
    // Our registration is kept for the life of the thread's apartment.
    const HRESULT hr = g_bDecided ? ShellTreeRegisterOwn() : ShellTreeRegister();
    if (FAILED(hr)) {
        ShellTreeRevoke();  // a failed registration leaves nothing to keep; the next call tries again
        return hr;
    }
    t_bRegistered = hr == S_OK;
    g_hrDecision = hr;
    g_bDecided = true;
    return hr;
}
#else
HRESULT SylvanetInitialize()
{
    return S_FALSE;
}
#endif
