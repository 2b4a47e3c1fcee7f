// The column of check boxes at the left edge.
#include "styles/CheckColumn.h"
#include "styles/CheckBoxes.h"

namespace shelltree {

bool CheckColumn::shown(NSTCSTYLE style) noexcept
{
    return (style & NSTCS_NOINDENTCHECKS) && (style & anyCheckBoxes);
}

void CheckColumn::paint(HWND host, HWND tree, HIMAGELIST images) noexcept
{
    HDC dc = GetDC(host);
    if (!dc)
        return;
    RECT column = {};
    GetClientRect(host, &column);
    column.right = width;
    FillRect(dc, &column, GetSysColorBrush(COLOR_WINDOW));
    for (HTREEITEM row = TreeView_GetFirstVisible(tree); row; row = TreeView_GetNextVisible(tree, row)) {
        RECT rect = {};
        if (!TreeView_GetItemRect(tree, row, &rect, FALSE) || rect.top >= column.bottom)
            break;
        const UINT state = (TreeView_GetItemState(tree, row, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
        if (state && images)
            ImageList_Draw(images, static_cast<int>(state), dc, 0, rect.top + (rect.bottom - rect.top - width) / 2,
                           ILD_NORMAL);
    }
    ReleaseDC(host, dc);
}

HTREEITEM CheckColumn::rowAt(HWND tree, int y) noexcept
{
    TVHITTESTINFO hit = {};
    hit.pt = {1, y};
    return TreeView_HitTest(tree, &hit);
}

} // namespace shelltree
