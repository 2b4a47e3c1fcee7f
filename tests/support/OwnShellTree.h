// Our namespace tree control as the tests see it: its registration and its live objects, or,
// in a build without it (SYLVANET_OWN_SHELLTREE off), none of either.
#pragma once
#include <windows.h>
#if SYLVANET_OWN_SHELLTREE
#include "ShellTree.h"
#else
inline HRESULT ShellTreeRegister() { return S_FALSE; }
inline void ShellTreeRevoke() {}
inline LONG ShellTreeLiveObjects() { return 0; }
#endif
