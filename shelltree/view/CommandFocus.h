// The focus after a shell command: a command of a context menu may open a window of its own (the
// Properties sheet), owned by the tree's top-level window; when that window is active again, the
// focus goes back to where it was when the command began, as Windows' control leaves it.
#pragma once
#include <windows.h>

namespace shelltree {

// `focus` had the focus when a command began; it gets it back the first time its top-level
// window is activated again after losing the activation with the focus still there. One such
// wait per thread: a later command's replaces an earlier one's.
void returnFocusAfterCommand(HWND focus) noexcept;

} // namespace shelltree
