// Following the row under the mouse.
#include "styles/Hover.h"
#include <initializer_list>

namespace shelltree {

RECT fullRow(HWND tree, HTREEITEM row) noexcept
{
    RECT rect = {};
    if (!row || !TreeView_GetItemRect(tree, row, &rect, FALSE))
        SetRectEmpty(&rect);
    return rect;
}

bool Hover::update(HWND tree, HTREEITEM row, RowButton button) noexcept
{
    if (row == hotRow && button == hotButton)
        return false;
    for (HTREEITEM changed : {hotRow, row}) {
        const RECT rect = fullRow(tree, changed);
        if (!IsRectEmpty(&rect))
            InvalidateRect(tree, &rect, FALSE);
    }
    hotRow = row;
    hotButton = button;
    return true;
}

void Hover::forget(HTREEITEM row) noexcept
{
    if (row != hotRow)
        return;
    hotRow = nullptr;
    hotButton = RowButton::none;
}

} // namespace shelltree
