// The host's own effects of the styles (see StyleEffects.h).
#include "styles/StyleEffects.h"
#include "styles/CheckBoxes.h"
#include "view/ContextMenu.h"
#include "styles/EmptyText.h"
#include "styles/FileTip.h"
#include "view/ItemTip.h"
#include <windowsx.h>

namespace shelltree {
namespace {

constexpr int tipLength = 1024;

bool userAction(UINT action) noexcept { return action == TVC_BYMOUSE || action == TVC_BYKEYBOARD; }

bool isAncestor(HWND tree, HTREEITEM ancestor, HTREEITEM row) noexcept
{
    for (HTREEITEM up = row; up; up = TreeView_GetParent(tree, up))
        if (up == ancestor)
            return true;
    return false;
}

POINT clientToScreen(HWND window, POINT point) noexcept
{
    ClientToScreen(window, &point);
    return point;
}

POINT cursorIn(HWND window) noexcept
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    return cursor;
}

bool isExpanded(HWND tree, HTREEITEM row) noexcept
{
    return (TreeView_GetItemState(tree, row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

} // namespace

void StyleEffects::applied(Rows& rows) noexcept
{
    HWND tree = rows.treeView();
    if (!tree)
        return;
    if (rows.style() & NSTCS_NOINFOTIP)
        tips.destroy();
    else
        tips.attach(tree);
    if (!(rows.style() & NSTCS_AUTOHSCROLL))
        scroll.reset(tree);
    const bool column = CheckColumn::shown(rows.style());
    if (column)
        TreeView_SetImageList(tree, nullptr, TVSIL_STATE);  // the host draws them
    else if (columnShown)
        TreeView_SetImageList(tree, rows.stateImageList(), TVSIL_STATE);
    if (column != columnShown) {
        columnShown = column;
        RECT client = {};
        GetClientRect(rows.window(), &client);
        layout(rows, client.right, client.bottom);
        InvalidateRect(rows.window(), nullptr, FALSE);
    }
}

void StyleEffects::layout(Rows& rows, int width, int height) noexcept
{
    scroll.place(rows.treeView(), width, height, columnShown ? CheckColumn::width : 0);
}

bool StyleEffects::onHostMessage(Rows& rows, UINT msg, LPARAM lParam)
{
    if (!columnShown || !rows.treeView())
        return false;
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(rows.window(), &paint);
        EndPaint(rows.window(), &paint);
        CheckColumn::paint(rows.window(), rows.treeView(), rows.stateImageList());
        return true;
    }
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK)
        return false;
    clickCheckBox(rows, CheckColumn::rowAt(rows.treeView(), GET_Y_LPARAM(lParam)));
    return true;
}

void StyleEffects::release() noexcept
{
    tips.destroy();
    hover = Hover();
    scroll = SideScroll();
    columnShown = false;
}

bool StyleEffects::onTreeMessage(Rows& rows, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    HWND tree = rows.treeView();
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case TVM_DELETEITEM:
        rowGoing(tree, reinterpret_cast<HTREEITEM>(lParam));
        return false;
    case WM_MOUSEMOVE:
        onMouseMove(rows, point);
        return false;
    case WM_TIMER:
        if (wParam != InfoTip::restTimer)
            return false;
        KillTimer(tree, InfoTip::restTimer);
        showTip(rows, cursorIn(tree));
        return true;
    case WM_MOUSELEAVE:
        hover.leave(tree);
        tips.moved(nullptr);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        tips.hide();
        return onButtonDown(rows, point);
    case WM_RBUTTONDOWN:
        // Kept from the tree view, whose tracking of the press would take the release too.
        return inNullSpace(rows, point);
    case WM_RBUTTONUP:
        if (!inNullSpace(rows, point))
            return false;
        showNullSpaceMenu(rows, clientToScreen(tree, point));
        return true;
    }
    return false;
}

// A row that goes is under the mouse no more; its handle may come back for another row.
void StyleEffects::rowGoing(HWND tree, HTREEITEM gone) noexcept
{
    if (hover.row() && (gone == TVI_ROOT || !gone || isAncestor(tree, gone, hover.row()))) {
        hover.forget(hover.row());
        tips.moved(nullptr);
    }
}

// Where a right click opens the menu of the empty space: where no row is.
bool StyleEffects::inNullSpace(Rows& rows, POINT point) const noexcept
{
    TVHITTESTINFO hit = {};
    hit.pt = point;
    return (rows.style2() & NSTCS2_SHOWNULLSPACEMENU) && !TreeView_HitTest(rows.treeView(), &hit);
}

void StyleEffects::onMouseMove(Rows& rows, POINT point)
{
    HWND tree = rows.treeView();
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM row = TreeView_HitTest(tree, &hit);
    RowButton button = RowButton::none;
    Node* node = rows.nodeOf(row);
    if (node && (rows.style() & anyRowButtons))
        button = rowButtonAt(point, fullRow(tree, row), rows.style(), node->folder);
    const HTREEITEM before = hover.row();
    hover.update(tree, row, button);
    tips.moved(node ? row : nullptr);
    if (row && row != before && (rows.style() & NSTCS_AUTOHSCROLL))
        scroll.show(tree, row);
}

// A press on a row button or a check box is ours; the tree view neither selects nor toggles.
bool StyleEffects::onButtonDown(Rows& rows, POINT point)
{
    HWND tree = rows.treeView();
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM row = TreeView_HitTest(tree, &hit);
    Node* node = rows.nodeOf(row);
    if (!node)
        return false;
    const RowButton button = (rows.style() & anyRowButtons)
                                 ? rowButtonAt(point, fullRow(tree, row), rows.style(), node->folder)
                                 : RowButton::none;
    if (button != RowButton::none) {
        ComRef<Item> item = node->item;
        if (INameSpaceTreeControlEvents* events = rows.events())
            events->OnItemClick(item.get(), rowButtonHit(button), NSTCECT_LBUTTON);
        return true;
    }
    if (!(hit.flags & TVHT_ONITEMSTATEICON) || !(rows.style() & anyCheckBoxes))
        return false;
    clickCheckBox(rows, row);
    return true;
}

// A click on a row's check box: the sink hears of it as a click first; whatever it answers, the
// box steps, as on Windows.
void StyleEffects::clickCheckBox(Rows& rows, HTREEITEM row)
{
    Node* node = rows.nodeOf(row);
    if (!node)
        return;
    ComRef<Item> item = node->item;
    if (INameSpaceTreeControlEvents* events = rows.events())
        events->OnItemClick(item.get(), NSTCEHT_ONITEMSTATEICON, NSTCECT_LBUTTON);
    if (rows.nodeOf(row))
        cycleCheckBox(rows, row);
}

bool StyleEffects::onKey(Rows& rows, UINT msg, WPARAM key)
{
    if (key != VK_SPACE || !(rows.style() & anyCheckBoxes) || (msg != WM_KEYDOWN && msg != WM_CHAR))
        return false;
    HWND tree = rows.treeView();
    HTREEITEM row = TreeView_GetSelection(tree);
    if (!rows.nodeOf(row))
        return false;
    if (msg == WM_KEYDOWN)
        cycleCheckBox(rows, row);
    return true;
}

// The sink hears of the change first; its answer is information, as the tree view's own
// NM_TVSTATEIMAGECHANGING ignores its return value and Windows' control lets a box change
// whatever the sink answers.
void StyleEffects::cycleCheckBox(Rows& rows, HTREEITEM row)
{
    HWND tree = rows.treeView();
    Node* node = rows.nodeOf(row);
    if (!node)
        return;
    ComRef<Item> item = node->item;
    if (INameSpaceTreeControlEvents* events = rows.events())
        events->OnBeforeStateImageChange(item.get());
    if (!rows.nodeOf(row))
        return;  // the sink removed it
    const int current = (TreeView_GetItemState(tree, row, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    const int next = nextCheckBoxState(rows.style(), current);
    TreeView_SetItemState(tree, row, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK);
    if (columnShown)
        CheckColumn::paint(rows.window(), tree, rows.stateImageList());
}

// The mouse rests on a row: its tip, from the sink or the shell, beside the mouse.
void StyleEffects::showTip(Rows& rows, POINT point)
{
    Node* node = rows.nodeOf(tips.row());
    if (!tips.attached() || !node)
        return;
    wchar_t text[tipLength] = L"";
    itemTip(rows, node, text, tipLength);
    std::wstring shown = text;
    if (shown.empty() && rows.nodeOf(tips.row()) == node)
        shown = fileTip(node->item.get());  // a shell without tips of its own (Wine's)
    tips.show(shown, clientToScreen(rows.treeView(), point));
}

void StyleEffects::painted(Rows& rows) noexcept
{
    if (rows.style() & NSTCS_EMPTYTEXT)
        paintEmptyTree(rows.treeView());
    if (columnShown)
        CheckColumn::paint(rows.window(), rows.treeView(), rows.stateImageList());
}

LRESULT StyleEffects::itemPrePaint(Rows& rows, NMTVCUSTOMDRAW* draw) noexcept
{
    NMCUSTOMDRAW& paint = draw->nmcd;
    const auto row = reinterpret_cast<HTREEITEM>(paint.dwItemSpec);
    if (!paint.lItemlParam) {
        draw->clrText = GetSysColor(COLOR_GRAYTEXT);  // the "Empty" line
        return CDRF_NEWFONT;
    }
    return (row == hover.row() && (rows.style() & anyRowButtons)) ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
}

void StyleEffects::itemPostPaint(Rows& rows, NMTVCUSTOMDRAW* draw) noexcept
{
    const auto row = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
    Node* node = reinterpret_cast<Node*>(draw->nmcd.lItemlParam);
    if (!node || row != hover.row() || !(rows.style() & anyRowButtons))
        return;
    HWND tree = rows.treeView();
    drawRowButtons(draw->nmcd.hdc, fullRow(tree, row), rows.style(), node->folder, hover.button());
}

void StyleEffects::selectionChanged(Rows& rows, const NMTREEVIEWW& view)
{
    HWND tree = rows.treeView();
    HTREEITEM old = view.itemOld.hItem, now = view.itemNew.hItem;
    if ((rows.style() & NSTCS_AUTOHSCROLL) && now)
        scroll.show(tree, now);
    if (!(rows.style() & NSTCS_SPRINGEXPAND) || !userAction(view.action) || !old || !rows.nodeOf(old))
        return;
    if (isExpanded(tree, old) && !isAncestor(tree, old, now))
        TreeView_Expand(tree, old, TVE_COLLAPSE);
}

void StyleEffects::expanded(Rows& rows, Node* node)
{
    if ((rows.style2() & NTSCS2_NOSINGLETONAUTOEXPAND) || node->children.size() != 1)
        return;
    Node* only = node->children.front().get();
    if (only->folder && only->handle)
        TreeView_Expand(rows.treeView(), only->handle, TVE_EXPAND);
}

bool StyleEffects::showsEmptyLine(const Rows& rows) noexcept { return (rows.style() & NSTCS_EMPTYTEXT) != 0; }

} // namespace shelltree
