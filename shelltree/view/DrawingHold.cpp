// The tree view's drawing held while it expands or collapses rows (see DrawingHold.h).
#include "view/DrawingHold.h"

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

void DrawingHold::setRedraw(HWND tree, bool on) noexcept
{
    if (on) {
        if (!programHeld)
            return;
        programHeld = false;
        DefWindowProcW(tree, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        return;
    }
    if (programHeld)
        return;
    if (held)
        held = nullptr;  // held for a message already: the program's hold takes it over
    else if (GetWindowLongW(tree, GWL_STYLE) & WS_VISIBLE)
        DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);
    else
        return;  // hidden: nothing to hold, nothing to give back
    programHeld = true;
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
