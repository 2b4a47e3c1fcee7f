// The tree view's drawing held while it expands or collapses rows (see ShellTreeDrawingHold.h).
#include "ShellTreeDrawingHold.h"

namespace shelltree {

void DrawingHold::hold(HWND tree) noexcept
{
    // DefWindowProc's own WM_SETREDRAW: the tree view's handler of it leaves the scroll bars
    // drawing. A window already hidden needs no hold, and must stay hidden after it.
    if (held || depth == 0 || !tree || !(GetWindowLongW(tree, GWL_STYLE) & WS_VISIBLE))
        return;
    DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);
    held = tree;
}

void DrawingHold::release() noexcept
{
    HWND tree = held;
    held = nullptr;
    if (!tree || !IsWindow(tree))
        return;
    DefWindowProcW(tree, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

} // namespace shelltree
