// Our namespace tree control: an in-process COM object for
// CLSID_NamespaceTreeControl, used where the host's own control is Wine's.
#pragma once
#include <windows.h>

// Registers our control as the class object of CLSID_NamespaceTreeControl for
// this apartment when the system's control is Wine's, or when the environment
// variable SYLVANET_SHELLTREE is "own"; "system" keeps the system's control.
// Returns S_OK when ours is registered, S_FALSE when the system's stays in use.
HRESULT ShellTreeRegister();

// Undoes ShellTreeRegister; harmless when nothing is registered.
void ShellTreeRevoke();

// Number of our COM objects (controls, items, enumerators) still alive.
LONG ShellTreeLiveObjects();
