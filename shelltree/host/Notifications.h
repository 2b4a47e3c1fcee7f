// The tree view's notifications to the host window, turned into calls on the sink and into
// what the model does: clicks, expanding, selection, label edits, tips, names and icons.
// Custom drawing is ShellTreeDraw's.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace shelltree {

class Host;

LRESULT notify(Host& host, NMHDR* header);

} // namespace shelltree
