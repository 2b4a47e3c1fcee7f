// The "Empty" line and the text of an empty tree.
#include "styles/EmptyText.h"

namespace shelltree {

const wchar_t emptyText[] = L"Empty";

HTREEITEM insertEmptyRow(HWND tree, HTREEITEM parent) noexcept
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
    insert.item.pszText = const_cast<LPWSTR>(emptyText);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;  // no check box: there is nothing to check
    insert.item.state = 0;
    // No icon: an index the image list does not hold draws nothing.
    insert.item.iImage = insert.item.iSelectedImage = -1;
    insert.item.lParam = 0;
    const auto row = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // Wine's tree view gives every new row of a tree with check boxes the clear box.
    if (row)
        TreeView_SetItemState(tree, row, 0, TVIS_STATEIMAGEMASK);
    return row;
}

void paintEmptyTree(HWND tree) noexcept
{
    if (TreeView_GetCount(tree) != 0)
        return;
    HDC dc = GetDC(tree);
    if (!dc)
        return;
    RECT client = {};
    GetClientRect(tree, &client);
    client.top += 8;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(tree, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, emptyText, -1, &client, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(tree, dc);
}

} // namespace shelltree
