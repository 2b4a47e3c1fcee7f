// The host's own effects of the styles (see StyleEffects.h).
#include "styles/StyleEffects.h"
#include "styles/CheckBoxes.h"
#include "view/ContextMenu.h"
#include "styles/EmptyText.h"
#include "styles/FileTip.h"
#include "host/Host.h"
#include "host/Notifications.h"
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

void StyleEffects::applied(Host& host) noexcept
{
    HWND tree = host.treeView();
    if (!tree)
        return;
    if (host.style() & NSTCS_NOINFOTIP)
        tips.destroy();
    else
        tips.attach(tree);
    if (!(host.style() & NSTCS_AUTOHSCROLL))
        scroll.reset(tree);
    const bool column = CheckColumn::shown(host.style());
    if (column)
        TreeView_SetImageList(tree, nullptr, TVSIL_STATE);  // the host draws them
    else if (columnShown)
        TreeView_SetImageList(tree, host.stateImageList(), TVSIL_STATE);
    if (column != columnShown) {
        columnShown = column;
        RECT client = {};
        GetClientRect(host.window(), &client);
        layout(host, client.right, client.bottom);
        InvalidateRect(host.window(), nullptr, FALSE);
    }
}

void StyleEffects::layout(Host& host, int width, int height) noexcept
{
    scroll.place(host.treeView(), width, height, columnShown ? CheckColumn::width : 0);
}

bool StyleEffects::onHostMessage(Host& host, UINT msg, LPARAM lParam)
{
    if (!columnShown || !host.treeView())
        return false;
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(host.window(), &paint);
        EndPaint(host.window(), &paint);
        CheckColumn::paint(host.window(), host.treeView(), host.stateImageList());
        return true;
    }
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK)
        return false;
    clickCheckBox(host, CheckColumn::rowAt(host.treeView(), GET_Y_LPARAM(lParam)));
    return true;
}

void StyleEffects::release() noexcept
{
    tips.destroy();
    hover = Hover();
    scroll = SideScroll();
    columnShown = false;
}

bool StyleEffects::onTreeMessage(Host& host, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    HWND tree = host.treeView();
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case TVM_DELETEITEM:
        rowGoing(tree, reinterpret_cast<HTREEITEM>(lParam));
        return false;
    case WM_MOUSEMOVE:
        onMouseMove(host, point);
        return false;
    case WM_TIMER:
        if (wParam != InfoTip::restTimer)
            return false;
        KillTimer(tree, InfoTip::restTimer);
        showTip(host, cursorIn(tree));
        return true;
    case WM_MOUSELEAVE:
        hover.leave(tree);
        tips.moved(nullptr);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        tips.hide();
        return onButtonDown(host, point);
    case WM_RBUTTONDOWN:
        // Kept from the tree view, whose tracking of the press would take the release too.
        return inNullSpace(host, point);
    case WM_RBUTTONUP:
        if (!inNullSpace(host, point))
            return false;
        showNullSpaceMenu(host, clientToScreen(tree, point));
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
bool StyleEffects::inNullSpace(Host& host, POINT point) const noexcept
{
    TVHITTESTINFO hit = {};
    hit.pt = point;
    return (host.style2() & NSTCS2_SHOWNULLSPACEMENU) && !TreeView_HitTest(host.treeView(), &hit);
}

void StyleEffects::onMouseMove(Host& host, POINT point)
{
    HWND tree = host.treeView();
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM row = TreeView_HitTest(tree, &hit);
    RowButton button = RowButton::none;
    Node* node = host.nodeOf(row);
    if (node && (host.style() & anyRowButtons))
        button = rowButtonAt(point, fullRow(tree, row), host.style(), node->folder);
    const HTREEITEM before = hover.row();
    hover.update(tree, row, button);
    tips.moved(node ? row : nullptr);
    if (row && row != before && (host.style() & NSTCS_AUTOHSCROLL))
        scroll.show(tree, row);
}

// A press on a row button or a check box is ours; the tree view neither selects nor toggles.
bool StyleEffects::onButtonDown(Host& host, POINT point)
{
    HWND tree = host.treeView();
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM row = TreeView_HitTest(tree, &hit);
    Node* node = host.nodeOf(row);
    if (!node)
        return false;
    const RowButton button = (host.style() & anyRowButtons)
                                 ? rowButtonAt(point, fullRow(tree, row), host.style(), node->folder)
                                 : RowButton::none;
    if (button != RowButton::none) {
        ComRef<Item> item = node->item;
        if (INameSpaceTreeControlEvents* events = host.events())
            events->OnItemClick(item.get(), rowButtonHit(button), NSTCECT_LBUTTON);
        return true;
    }
    if (!(hit.flags & TVHT_ONITEMSTATEICON) || !(host.style() & anyCheckBoxes))
        return false;
    clickCheckBox(host, row);
    return true;
}

// A click on a row's check box: the sink hears of it as a click first; whatever it answers, the
// box steps, as on Windows.
void StyleEffects::clickCheckBox(Host& host, HTREEITEM row)
{
    Node* node = host.nodeOf(row);
    if (!node)
        return;
    ComRef<Item> item = node->item;
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnItemClick(item.get(), NSTCEHT_ONITEMSTATEICON, NSTCECT_LBUTTON);
    if (host.nodeOf(row))
        cycleCheckBox(host, row);
}

bool StyleEffects::onKey(Host& host, UINT msg, WPARAM key)
{
    if (key != VK_SPACE || !(host.style() & anyCheckBoxes) || (msg != WM_KEYDOWN && msg != WM_CHAR))
        return false;
    HWND tree = host.treeView();
    HTREEITEM row = TreeView_GetSelection(tree);
    if (!host.nodeOf(row))
        return false;
    if (msg == WM_KEYDOWN)
        cycleCheckBox(host, row);
    return true;
}

// The sink hears of the change first; its answer is information, as the tree view's own
// NM_TVSTATEIMAGECHANGING ignores its return value and Windows' control lets a box change
// whatever the sink answers.
void StyleEffects::cycleCheckBox(Host& host, HTREEITEM row)
{
    HWND tree = host.treeView();
    Node* node = host.nodeOf(row);
    if (!node)
        return;
    ComRef<Item> item = node->item;
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnBeforeStateImageChange(item.get());
    if (!host.nodeOf(row))
        return;  // the sink removed it
    const int current = (TreeView_GetItemState(tree, row, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    const int next = nextCheckBoxState(host.style(), current);
    TreeView_SetItemState(tree, row, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK);
    if (columnShown)
        CheckColumn::paint(host.window(), tree, host.stateImageList());
}

// The mouse rests on a row: its tip, from the sink or the shell, beside the mouse.
void StyleEffects::showTip(Host& host, POINT point)
{
    Node* node = host.nodeOf(tips.row());
    if (!tips.attached() || !node)
        return;
    wchar_t text[tipLength] = L"";
    NMTVGETINFOTIPW request = {};
    request.hdr.hwndFrom = host.treeView();
    request.hdr.idFrom = GetDlgCtrlID(host.treeView());
    request.hdr.code = TVN_GETINFOTIPW;
    request.pszText = text;
    request.cchTextMax = tipLength;
    request.hItem = node->handle;
    request.lParam = reinterpret_cast<LPARAM>(node);
    notify(host, &request.hdr);
    std::wstring shown = text;
    if (shown.empty() && host.nodeOf(tips.row()) == node)
        shown = fileTip(node->item.get());  // a shell without tips of its own (Wine's)
    tips.show(shown, clientToScreen(host.treeView(), point));
}

void StyleEffects::painted(Host& host) noexcept
{
    if (host.style() & NSTCS_EMPTYTEXT)
        paintEmptyTree(host.treeView());
    if (columnShown)
        CheckColumn::paint(host.window(), host.treeView(), host.stateImageList());
}

LRESULT StyleEffects::itemPrePaint(Host& host, NMTVCUSTOMDRAW* draw) noexcept
{
    NMCUSTOMDRAW& paint = draw->nmcd;
    const auto row = reinterpret_cast<HTREEITEM>(paint.dwItemSpec);
    if (!paint.lItemlParam) {
        draw->clrText = GetSysColor(COLOR_GRAYTEXT);  // the "Empty" line
        return CDRF_NEWFONT;
    }
    return (row == hover.row() && (host.style() & anyRowButtons)) ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
}

void StyleEffects::itemPostPaint(Host& host, NMTVCUSTOMDRAW* draw) noexcept
{
    const auto row = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
    Node* node = reinterpret_cast<Node*>(draw->nmcd.lItemlParam);
    if (!node || row != hover.row() || !(host.style() & anyRowButtons))
        return;
    HWND tree = host.treeView();
    drawRowButtons(draw->nmcd.hdc, fullRow(tree, row), host.style(), node->folder, hover.button());
}

void StyleEffects::selectionChanged(Host& host, const NMTREEVIEWW& view)
{
    HWND tree = host.treeView();
    HTREEITEM old = view.itemOld.hItem, now = view.itemNew.hItem;
    if ((host.style() & NSTCS_AUTOHSCROLL) && now)
        scroll.show(tree, now);
    if (!(host.style() & NSTCS_SPRINGEXPAND) || !userAction(view.action) || !old || !host.nodeOf(old))
        return;
    if (isExpanded(tree, old) && !isAncestor(tree, old, now))
        TreeView_Expand(tree, old, TVE_COLLAPSE);
}

void StyleEffects::expanded(Host& host, Node* node)
{
    if ((host.style2() & NTSCS2_NOSINGLETONAUTOEXPAND) || node->children.size() != 1)
        return;
    Node* only = node->children.front().get();
    if (only->folder && only->handle)
        TreeView_Expand(host.treeView(), only->handle, TVE_EXPAND);
}

bool StyleEffects::showsEmptyLine(const Host& host) noexcept { return (host.style() & NSTCS_EMPTYTEXT) != 0; }

} // namespace shelltree
