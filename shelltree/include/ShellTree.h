// Our namespace tree control: an in-process COM object for
// CLSID_NamespaceTreeControl, used where the host's own control is Wine's.
#pragma once
#include <windows.h>

// Registers our control as the class object of CLSID_NamespaceTreeControl for
// the calling thread's apartment when the system's control is Wine's, or when the environment
// variable SYLVANET_SHELLTREE is "own"; "system" keeps the system's control.
// Returns S_OK when ours is registered, S_FALSE when the system's stays in use.
// Calls nest per thread: each one is matched by a ShellTreeRevoke on the same thread. Another
// apartment does not see the registration (under Wine not even with REGCLS_AGILE): a second
// UI thread registers for itself.
HRESULT ShellTreeRegister();

// Registers our control for the calling thread's apartment whatever the setting says, as each
// further UI thread of a process that has chosen ours does. Nests as ShellTreeRegister.
HRESULT ShellTreeRegisterOwn();

// Matches one ShellTreeRegister of the calling thread; the last one revokes our class object.
// Harmless when nothing is registered.
void ShellTreeRevoke();

// Number of our COM objects (controls, items, item arrays, enumerators) still alive.
LONG ShellTreeLiveObjects();

// Number of icon lookups our controls still wait for: a row shows a stand-in until its
// item's own icon has been looked up on a thread of its own.
LONG ShellTreeIconsPending();

// Number of our trees still applying changes seen on disk: their redraw stays off until the
// last change of a burst is in.
LONG ShellTreeChangesPending();
