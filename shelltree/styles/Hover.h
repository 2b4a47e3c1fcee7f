// The row under the mouse and the row button under it, which the row buttons and automatic
// sideways scrolling follow.
#pragma once
#include "styles/RowButtons.h"
#include <commctrl.h>

namespace shelltree {

class Hover {
public:
    HTREEITEM row() const noexcept { return hotRow; }
    RowButton button() const noexcept { return hotButton; }
    // The mouse is now over `row` (null: over none) and `button` of it; redraws the rows whose
    // look changes. True when anything changed.
    bool update(HWND tree, HTREEITEM row, RowButton button) noexcept;
    void leave(HWND tree) noexcept { update(tree, nullptr, RowButton::none); }
    // The row goes: it is no longer under the mouse.
    void forget(HTREEITEM row) noexcept;

private:
    HTREEITEM hotRow = nullptr;
    RowButton hotButton = RowButton::none;
};

// The full row of `row` in tree coordinates; empty when it is not shown.
RECT fullRow(HWND tree, HTREEITEM row) noexcept;

} // namespace shelltree
