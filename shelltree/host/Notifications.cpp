// The tree view's notifications (see Notifications.h).
#include "host/Notifications.h"
#include "view/ContextMenu.h"
#include "host/Host.h"
#include "view/ItemTip.h"
#include <windowsx.h>

namespace shelltree {
namespace {

Node* nodeOfItem(const TVITEMW& item) noexcept
{
    return reinterpret_cast<Node*>(item.lParam);
}

LRESULT onClick(Host& host, UINT code)
{
    const NSTCECLICKTYPE type = code == NM_CLICK    ? NSTCECT_LBUTTON
                                : code == NM_DBLCLK ? (NSTCECT_LBUTTON | NSTCECT_DBLCLICK)
                                                    : NSTCECT_RBUTTON;
    HWND tree = host.treeView();
    const DWORD position = GetMessagePos();
    TVHITTESTINFO hit = {};
    hit.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ScreenToClient(tree, &hit.pt);
    Node* node = host.nodeOf(TreeView_HitTest(tree, &hit));
    // The answer is information: on success and failure alike the control processes the click.
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnItemClick(node ? node->item.get() : nullptr, hit.flags & 0x7F, type);
    node = host.nodeOf(TreeView_HitTest(tree, &hit));
    if (code == NM_RCLICK && node) {
        POINT screen = hit.pt;
        ClientToScreen(tree, &screen);
        showContextMenu(host, node, screen);
        return TRUE;
    }
    return FALSE;
}

LRESULT onDisplayInfo(Host& host, NMTVDISPINFOW* info)
{
    Node* node = nodeOfItem(info->item);
    if (!node)
        return 0;
    if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        const wchar_t* name = Model::displayName(node);
        lstrcpynW(info->item.pszText, name, info->item.cchTextMax);
        // The tree view keeps a whole name and asks no more: Wine's tree view passes over every
        // shown row at each expansion, and a row whose text it must ask for costs it more there.
        if (info->item.mask == TVIF_TEXT && wcslen(name) < static_cast<size_t>(info->item.cchTextMax))
            info->item.mask |= TVIF_DI_SETITEM;
    }
    // Whether a folder has children is read when its row is drawn: the tree view also asks for
    // every row while it expands their parent, and a folder not yet read may have some then.
    // With the Empty line, every folder keeps its expando: opening an empty one shows the line.
    if (info->item.mask & TVIF_CHILDREN) {
        const bool decide = host.icons().painting() || !node->folder || node->enumerated || node->childrenKnown;
        const bool emptyLine = node->folder && StyleEffects::showsEmptyLine(host);
        info->item.cChildren = !decide || emptyLine || Model::mayHaveChildren(node) ? 1 : 0;
    }
    if (!(info->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
        return 0;
    if (host.icons().rowIcons(node, host.events(), info->item.iImage, info->item.iSelectedImage))
        info->item.mask |= TVIF_DI_SETITEM;
    return 0;
}

// Whether the sink refuses the row's expansion or collapse; enumerates a row that expands.
LRESULT refuseExpanding(Host& host, NMTREEVIEWW* view)
{
    Node* node = nodeOfItem(view->itemNew);
    if (!node || host.activity().expandingOurselves)
        return FALSE;
    host.activity().expansionNoticed = true;
    // The sink's answers are information: Windows expands whatever they are.
    const bool expanding = (view->action & TVE_EXPAND) != 0;
    const bool user = host.activity().userInput > 0;
    INameSpaceTreeControlEvents* events = host.events();
    if (events && user)
        events->OnItemStateChanging(node->item.get(), NSTCIS_EXPANDED, expanding ? NSTCIS_EXPANDED : NSTCIS_NONE);
    if (!expanding && !Model::gone(node))
        host.live().unwatchTree(node);
    if (!expanding || Model::gone(node))
        return FALSE;
    const UINT once = TreeView_GetItemState(host.treeView(), view->itemNew.hItem, TVIS_EXPANDEDONCE);
    host.activity().quietExpansion = !user && (once & TVIS_EXPANDEDONCE) ? node : nullptr;
    if (!host.activity().quietExpansion && (events = host.events()) != nullptr)
        events->OnBeforeExpand(node->item.get());
    if (!Model::gone(node)) {
        const HRESULT filled = host.fill(node);
        if (host.activity().stateExpanding)
            host.activity().expansionResult = filled;
    }
    return FALSE;
}

LRESULT onExpanding(Host& host, NMTREEVIEWW* view)
{
    const LRESULT refused = refuseExpanding(host, view);
    if (!refused)
        host.drawingHold().hold(host.treeView());
    return refused;
}

LRESULT onExpanded(Host& host, NMTREEVIEWW* view)
{
    Node* node = nodeOfItem(view->itemNew);
    if (!node || host.activity().expandingOurselves)
        return 0;
    const bool quiet = host.activity().quietExpansion == node;
    host.activity().quietExpansion = nullptr;
    INameSpaceTreeControlEvents* events = host.events();
    if (events && (view->action & TVE_EXPAND) && !quiet)
        events->OnAfterExpand(node->item.get());
    // A row's first expansion, with nothing selected yet, selects it, as on Windows: so an
    // expanded root becomes the selection, and a second one leaves it on the first.
    if ((view->action & TVE_EXPAND) && !quiet && !Model::gone(node) && !TreeView_GetSelection(host.treeView()))
        TreeView_SelectItem(host.treeView(), node->handle);
    if ((events = host.events()) != nullptr && host.activity().userInput > 0)
        events->OnItemStateChanged(node->item.get(), NSTCIS_EXPANDED, host.stateOf(node) & NSTCIS_EXPANDED);
    if ((view->action & TVE_EXPAND) && !host.activity().stateExpanding && !Model::gone(node))
        host.effects().expanded(host, node);
    return 0;
}

LRESULT onSelectionChanging(Host& host, NMTREEVIEWW* view)
{
    // The sink's answer is information: Windows selects whatever it is.
    Node* node = nodeOfItem(view->itemNew);
    if (!node && view->itemNew.hItem)
        return TRUE;  // the "Empty" line stands for no item and is never selected
    if (node && node->disabled)
        return TRUE;  // Windows' tree view keeps the selection off a disabled row
    INameSpaceTreeControlEvents* events = host.events();
    if (node && events && host.activity().userInput > 0)
        events->OnItemStateChanging(node->item.get(), NSTCIS_SELECTED, NSTCIS_SELECTED);
    return FALSE;
}

LRESULT onSelectionChanged(Host& host, NMTREEVIEWW* view)
{
    host.effects().selectionChanged(host, *view);
    INameSpaceTreeControlEvents* events = host.events();
    if (!events)
        return 0;
    ComRef<INameSpaceTreeControlEvents> keep(events);
    Node* old = nodeOfItem(view->itemOld);
    Node* node = nodeOfItem(view->itemNew);
    const bool user = host.activity().userInput > 0;
    if (old && old->handle && user)
        events->OnItemStateChanged(old->item.get(), NSTCIS_SELECTED, NSTCIS_NONE);
    if (node && user)
        events->OnItemStateChanged(node->item.get(), NSTCIS_SELECTED, NSTCIS_SELECTED);
    ComRef<IShellItemArray> selection;
    if (SUCCEEDED(host.selectedItems(selection.put())) && host.events())
        host.events()->OnSelectionChanged(selection.get());
    return 0;
}

LRESULT onBeginLabelEdit(Host& host, NMTVDISPINFOW* info)
{
    Node* node = nodeOfItem(info->item);
    if (!node || ILIsEmpty(node->item->childId()))
        return TRUE;
    INameSpaceTreeControlEvents* events = host.events();
    if (events && FAILED(events->OnBeginLabelEdit(node->item.get())))
        return TRUE;
    host.activity().editing = node;
    return FALSE;
}

// Renames the node's item to `text` in its folder; false when the folder refuses.
bool rename(Host& host, Node* node, LPCWSTR text)
{
    PITEMID_CHILD renamed = nullptr;
    IShellFolder* folder = node->item->parentFolder();
    if (FAILED(folder->SetNameOf(host.window(), node->item->childId(), text, SHGDN_INFOLDER, &renamed)) || !renamed)
        return false;
    bool accepted = false;
    ComRef<Item> item;
    {
        IdList absolute = node->item->parentIdList().combined(renamed);
        if (absolute && SUCCEEDED(Item::create(folder, std::move(absolute), 0, 0, item.put()))) {
            node->item = item;
            node->name = text;
            node->named = true;
            node->nameInRow = false;
            accepted = true;
        }
    }
    ILFree(renamed);
    return accepted;
}

LRESULT onEndLabelEdit(Host& host, NMTVDISPINFOW* info)
{
    // Wine's tree view may end one edit twice; only the first end counts.
    Node* node = nodeOfItem(info->item);
    if (!node || node != host.activity().editing)
        return FALSE;
    host.activity().editing = nullptr;
    const BOOL accepted = info->item.pszText && node->parent && rename(host, node, info->item.pszText);
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnEndLabelEdit(node->item.get());
    return accepted;
}

LRESULT onInfoTip(Host& host, NMTVGETINFOTIPW* tip)
{
    itemTip(host, reinterpret_cast<Node*>(tip->lParam), tip->pszText, tip->cchTextMax);
    return 0;
}

LRESULT onStateImageChanging(Host& host, NMTVSTATEIMAGECHANGING* change)
{
    Node* node = host.nodeOf(change->hti);
    INameSpaceTreeControlEvents* events = host.events();
    if (node && events && FAILED(events->OnBeforeStateImageChange(node->item.get())))
        return TRUE;
    return FALSE;
}

} // namespace

LRESULT notify(Host& host, NMHDR* header)
{
    auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
    switch (header->code) {
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK: return onClick(host, header->code);
    case TVN_GETDISPINFOW: return onDisplayInfo(host, info);
    case TVN_ITEMEXPANDINGW: return onExpanding(host, view);
    case TVN_BEGINDRAGW: host.drops().drag(nodeOfItem(view->itemNew), MK_LBUTTON); return 0;
    case TVN_BEGINRDRAGW: host.drops().drag(nodeOfItem(view->itemNew), MK_RBUTTON); return 0;
    case TVN_ITEMEXPANDEDW: return onExpanded(host, view);
    case TVN_SELCHANGINGW: return onSelectionChanging(host, view);
    case TVN_SELCHANGEDW: return onSelectionChanged(host, view);
    case TVN_BEGINLABELEDITW: return onBeginLabelEdit(host, info);
    case TVN_ENDLABELEDITW: return onEndLabelEdit(host, info);
    case TVN_GETINFOTIPW: return onInfoTip(host, reinterpret_cast<NMTVGETINFOTIPW*>(header));
    case NM_TVSTATEIMAGECHANGING:
        return onStateImageChanging(host, reinterpret_cast<NMTVSTATEIMAGECHANGING*>(header));
    }
    return 0;
}

} // namespace shelltree
