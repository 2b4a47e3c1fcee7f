// The host's sideways scrolling of its tree view.
#include "styles/SideScroll.h"

namespace shelltree {
namespace {

constexpr int labelMargin = 4;  // room left beside the label

SIZE hostSize(HWND tree) noexcept
{
    RECT host = {};
    GetClientRect(GetParent(tree), &host);
    return {host.right, host.bottom};
}

} // namespace

int offsetToShow(int left, int right, int offset, int visible) noexcept
{
    int wanted = offset;
    if (right - left > visible || left < offset)
        wanted = left - labelMargin;
    else if (right > offset + visible)
        wanted = right + labelMargin - visible;
    return wanted < 0 ? 0 : wanted;
}

void SideScroll::place(HWND tree, int width, int height, int left) noexcept
{
    // The host's column is never covered: no sideways scrolling beside it.
    margin = left;
    if (margin)
        shift = 0;
    MoveWindow(tree, margin - shift, 0, width - margin + shift, height, TRUE);
}

void SideScroll::show(HWND tree, HTREEITEM row) noexcept
{
    RECT label = {};
    if (!row || !TreeView_GetItemRect(tree, row, &label, TRUE))
        return;
    RECT client = {};
    GetClientRect(tree, &client);
    moveTo(tree, offsetToShow(label.left, label.right, shift, client.right - shift));
}

void SideScroll::reset(HWND tree) noexcept { moveTo(tree, 0); }

void SideScroll::moveTo(HWND tree, int offset) noexcept
{
    if (offset == shift || margin)
        return;
    shift = offset;
    const SIZE size = hostSize(tree);
    place(tree, size.cx, size.cy, margin);
}

} // namespace shelltree
