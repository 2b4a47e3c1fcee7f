// Automatic horizontal scrolling without a scroll bar. Wine's tree view scrolls sideways only
// with its own bar, so the host scrolls it: the tree view is made wider than the host by the
// offset and moved left by as much; its vertical bar stays at the host's right edge.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace shelltree {

// The offset that shows the span [left, right) of a row, in tree coordinates, in a view
// `visible` wide that is scrolled by `offset`: as small a move as will do, the start first.
int offsetToShow(int left, int right, int offset, int visible) noexcept;

class SideScroll {
public:
    int offset() const noexcept { return shift; }
    // Lays the tree view out in the host's client area of `width` by `height`, right of a
    // column `left` wide that the host keeps for itself.
    void place(HWND tree, int width, int height, int left = 0) noexcept;
    // Scrolls so that the label of `row` is in view.
    void show(HWND tree, HTREEITEM row) noexcept;
    // Back to no scrolling, when the style goes.
    void reset(HWND tree) noexcept;

private:
    void moveTo(HWND tree, int offset) noexcept;
    int shift = 0;
    int margin = 0;  // the host's column left of the tree view
};

} // namespace shelltree
