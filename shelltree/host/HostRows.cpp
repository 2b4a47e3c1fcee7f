// The host's rows (see Host.h): one tree-view row for each shown node of the model,
// filled, expanded, collapsed, found and removed with the calls on the sink that Windows' own
// control makes for them. The host's windows and styles are in Host.cpp.
#include "host/Host.h"
#include "model/ItemArray.h"
#include "styles/EmptyText.h"
#include "styles/Styles.h"
#include <new>

namespace shelltree {

HRESULT Host::showRoot(size_t index)
{
    Root* root = nodes.roots()[index].get();
    Node* node = root->node.get();
    changes.watchRoot(node);
    if (root->style & NSTCRS_HIDDEN)
        return fill(node);  // a hidden root shows its children at the top level in its place
    HTREEITEM after = TVI_FIRST;
    for (size_t i = index; i-- > 0;) {
        if (nodes.roots()[i]->node->handle) {
            after = nodes.roots()[i]->node->handle;
            break;
        }
    }
    HRESULT hr = insertRow(node, TVI_ROOT, after);
    if (FAILED(hr)) {
        nodes.retire(nodes.takeRoot(index));
        return hr;
    }
    if (INameSpaceTreeControlEvents* sinkEvents = events())
        sinkEvents->OnItemAdded(node->item.get(), TRUE);
    if (Model::gone(node) || !(root->style & NSTCRS_EXPANDED))
        return S_OK;
    // Its first expansion selects it when nothing is selected yet (see onExpanded).
    return setState(node, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
}

// Windows tells the sink of the root alone, once, after it has gone, and nothing before.
void Host::removeRoot(size_t index) noexcept
{
    std::unique_ptr<Root> root = nodes.takeRoot(index);
    now.editing = nullptr;
    Node* node = root->node.get();
    if (tree) {
        if (node->handle) {
            deleteRow(node->handle);
        } else {
            for (auto& child : node->children)
                deleteRow(child->handle);
        }
    }
    const ComRef<Item> item = node->item;
    nodes.retire(std::move(root));
    if (INameSpaceTreeControlEvents* sinkEvents = events())
        sinkEvents->OnItemDeleted(item.get(), TRUE);
}

// Inside a message of the tree view's, the row may be the one its step is changing to (a
// handler of the selection's change removed its root): the tree view would go on with a row it
// freed. The row waits for the outermost message's end; its node is retired, not freed, until
// then.
void Host::deleteRow(HTREEITEM row) noexcept
{
    if (now.treeMessages > 0) {
        try {
            heldRows.push_back(row);
            return;
        } catch (const std::bad_alloc&) {
            // Deleted now, as outside a message.
        }
    }
    TreeView_DeleteItem(tree, row);
}

void Host::deleteHeldRows() noexcept
{
    std::vector<HTREEITEM> rows;
    rows.swap(heldRows);
    if (tree)
        for (HTREEITEM row : rows)
            TreeView_DeleteItem(tree, row);
}

HRESULT Host::insertRow(Node* node, HTREEITEM parent, HTREEITEM after) noexcept
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    // A name already made goes in with the row, which takes it over (the node keeps no second
    // copy; one whose row fails is named again from its folder): the tree view keeps a copy of
    // the text's length, where for a row whose text it asks for it keeps a buffer of MAX_PATH
    // characters (520 bytes a row under Wine, half of what a row held). Any other name is
    // fetched when the tree view first asks for it, not while enumerating.
    const bool named = node->named && !node->nameInRow;
    const NodeName name = named ? std::move(node->name) : NodeName();
    node->nameInRow = node->nameInRow || named;
    insert.item.pszText = named ? const_cast<LPWSTR>(name.c_str()) : LPSTR_TEXTCALLBACKW;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    // Whether a folder shows an expando is decided when its row is first drawn.
    insert.item.cChildren = node->folder ? I_CHILDRENCALLBACK : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(node);
    if (parent == TVI_ROOT && (styles2 & NSTCS2_DISPLAYPADDING)) {
        // Top-level rows twice as tall: the room between them.
        insert.itemex.mask |= TVIF_INTEGRAL;
        insert.itemex.iIntegral = 2;
    }
    if (styles & anyCheckBoxes) {
        insert.item.mask |= TVIF_STATE;
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    }
    // A hidden item's icon is drawn faded, as Windows' control draws it.
    if (node->ghosted) {
        insert.item.mask |= TVIF_STATE;
        insert.item.stateMask |= TVIS_CUT;
        insert.item.state |= TVIS_CUT;
    }
    // Straight to the tree view: our window procedure has nothing to do with an insertion, and
    // under Wine a sent message costs as much again as the insertion itself.
    const LPARAM what = reinterpret_cast<LPARAM>(&insert);
    node->handle = reinterpret_cast<HTREEITEM>(treeProc ? CallWindowProcW(treeProc, tree, TVM_INSERTITEMW, 0, what)
                                                        : SendMessageW(tree, TVM_INSERTITEMW, 0, what));
    return node->handle ? S_OK : E_FAIL;
}

const wchar_t* Host::nameOf(Node* node, wchar_t* buffer, int size) noexcept
{
    if (!node->nameInRow || !node->handle || size <= 0)
        return Model::displayName(node);
    TVITEMW row = {};
    row.mask = TVIF_HANDLE | TVIF_TEXT;
    row.hItem = node->handle;
    row.pszText = buffer;
    row.cchTextMax = size;
    buffer[0] = 0;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    return row.pszText ? row.pszText : buffer;
}

HRESULT Host::fill(Node* node)
{
    if (!tree)
        return S_OK;
    if (node->enumerated) {
        changes.watch(node, true);
        return S_OK;
    }
    node->enumerated = true;
    // A file-system folder's watch starts from what its listing read; any other is watched
    // first, so that nothing made meanwhile is missed.
    const bool watchFromListing = Model::inFileSystem(node);
    if (!watchFromListing)
        changes.watch(node, false);
    HRESULT hr = S_OK;
    try {
        std::vector<std::unique_ptr<Node>> shown;
        FolderBaseline read;
        hr = nodes.listChildren(node, host, (styles & NSTCS_ALLOWJUNCTIONS) != 0, shown, &read);
        if (SUCCEEDED(hr) && !Model::gone(node)) {
            if (watchFromListing)
                changes.watch(node, std::move(read));
            node->children = std::move(shown);
            hr = insertChildren(node);
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr) && !Model::gone(node)) {
        // A failed enumeration leaves the folder as it was, to be tried again.
        for (auto& child : node->children)
            if (child->handle)
                TreeView_DeleteItem(tree, child->handle);
        node->children.clear();
        node->enumerated = false;
        changes.unwatchTree(node);
    }
    return hr;
}

// Gives the node's children their rows, and tells the sink of them.
HRESULT Host::insertChildren(Node* node)
{
    const HTREEITEM parent = node->handle ? node->handle : TVI_ROOT;
    for (auto& child : node->children) {
        const HRESULT hr = insertRow(child.get(), parent, TVI_LAST);
        if (FAILED(hr))
            return hr;
    }
    if (node->handle && node->children.empty() && StyleEffects::showsEmptyLine(*this)) {
        insertEmptyRow(tree, node->handle);
    } else if (node->handle && node->children.empty()) {
        TVITEMW item = {};
        item.mask = TVIF_CHILDREN | TVIF_HANDLE;
        item.hItem = node->handle;
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (size_t i = 0; i < node->children.size() && !Model::gone(node) && events(); ++i)
        events()->OnItemAdded(node->children[i]->item.get(), FALSE);
    return S_OK;
}

HRESULT Host::expand(Node* node)
{
    if (!node->handle)
        return fill(node);
    if (TreeView_GetItemState(tree, node->handle, TVIS_EXPANDED) & TVIS_EXPANDED)
        return S_OK;
    // The program's own change: no state events; the answer to OnBeforeExpand is information.
    if (events())
        events()->OnBeforeExpand(node->item.get());
    if (Model::gone(node))
        return S_OK;
    HRESULT hr = fill(node);
    if (FAILED(hr) || Model::gone(node))
        return hr;
    now.expandingOurselves = true;
    TreeView_Expand(tree, node->handle, TVE_EXPAND);
    now.expandingOurselves = false;
    if (events() && !Model::gone(node))
        events()->OnAfterExpand(node->item.get());
    return S_OK;
}

HRESULT Host::collapse(Node* node)
{
    if (!node->handle || !(TreeView_GetItemState(tree, node->handle, TVIS_EXPANDED) & TVIS_EXPANDED))
        return S_OK;
    now.expandingOurselves = true;
    TreeView_Expand(tree, node->handle, TVE_COLLAPSE);
    now.expandingOurselves = false;
    changes.unwatchTree(node);
    return S_OK;
}

HRESULT Host::findNode(IShellItem* item, Node** found)
{
    *found = nullptr;
    if (!item)
        return E_INVALIDARG;
    if (!tree)
        return E_UNEXPECTED;
    IdList target = idListOf(item);
    if (!target)
        return E_INVALIDARG;
    for (;;) {
        Node* pending = nullptr;
        const HRESULT hr = nodes.find(target.get(), found, &pending);
        if (hr == S_OK && !(*found)->handle) {
            *found = nullptr;  // a hidden root: it has no row
            return E_INVALIDARG;
        }
        if (hr != S_FALSE)
            return hr;
        // A folder on the way that was never shown is expanded, as a user would.
        const HRESULT expanded = expand(pending);
        if (FAILED(expanded))
            return expanded;
        if (Model::gone(pending))
            return E_FAIL;
        if (!pending->enumerated)
            return E_INVALIDARG;
    }
}

// The tree view gets the messages Windows' control sends it, whatever the row's state; the sink
// hears only what the tree view's notices of them tell.
HRESULT Host::setState(Node* node, NSTCITEMSTATE mask, NSTCITEMSTATE flags)
{
    const NSTCITEMSTATE set = mask & flags;
    const NSTCITEMSTATE either = mask | flags;
    const NSTCITEMSTATE differ = mask ^ flags;
    const LPARAM row = reinterpret_cast<LPARAM>(node->handle);
    if (set & NSTCIS_SELECTED) {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, row);
        if (Model::gone(node))
            return S_OK;
        SendMessageW(tree, TVM_ENSUREVISIBLE, 0, row);
    }
    if (set & NSTCIS_SELECTEDNOEXPAND) {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET | TVSI_NOSINGLEEXPAND, row);
        if (Model::gone(node))
            return S_OK;
    }
    // The flags alone say which way, as in Wine's control: Windows' documentation is silent.
    if (either & NSTCIS_EXPANDED) {
        const HRESULT hr = expandByState(node, (flags & NSTCIS_EXPANDED) != 0);
        if (hr != S_OK)
            return hr == S_FALSE ? S_OK : hr;
    }
    const bool withDisabled = (mask & NSTCIS_DISABLED) != 0;
    if (!withDisabled && !(differ & (NSTCIS_SELECTED | NSTCIS_EXPANDED | NSTCIS_SELECTEDNOEXPAND)) &&
        !(either & NSTCIS_BOLD) && !(flags & NSTCIS_DISABLED))
        return S_OK;
    TVITEMEXW item = {};
    item.mask = withDisabled ? TVIF_STATE | TVIF_STATEEX : TVIF_STATE;
    item.hItem = node->handle;
    if (!(differ & NSTCIS_EXPANDED))
        item.stateMask = ((differ & NSTCIS_SELECTED) ? TVIS_SELECTED : 0) | ((either & NSTCIS_BOLD) ? TVIS_BOLD : 0);
    item.state = (set & NSTCIS_BOLD) ? TVIS_BOLD : 0;
    item.uStateEx = (set & NSTCIS_DISABLED) ? TVIS_EX_DISABLED : 0;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (withDisabled)
        showDisabled(node, (set & NSTCIS_DISABLED) != 0);
    return S_OK;
}

// SetItemState's expansion or collapse of the node's row; S_FALSE when the node went meanwhile.
HRESULT Host::expandByState(Node* node, bool expanding)
{
    const bool wasExpanded = (TreeView_GetItemState(tree, node->handle, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    now.stateExpanding = true;
    now.expansionNoticed = false;
    now.expansionResult = S_OK;
    SendMessageW(tree, TVM_EXPAND, expanding ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(node->handle));
    now.stateExpanding = false;
    if (Model::gone(node))
        return S_FALSE;
    // Without a notice the folder is read and watched again here, and the sink hears nothing.
    if (expanding && !wasExpanded && !now.expansionNoticed)
        now.expansionResult = fill(node);
    if (FAILED(now.expansionResult))
        return now.expansionResult;
    if (!expanding)
        changes.unwatchTree(node);
    return S_OK;
}

void Host::setRowState(Node* node, UINT state, UINT stateMask) noexcept
{
    TVITEMW item = {};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = node->handle;
    item.state = state;
    item.stateMask = stateMask;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The tree view's own disabled state is in its row; we keep it too, to draw the row grey and
// keep the selection off it, where Wine's tree view does neither.
void Host::showDisabled(Node* node, bool disabled) noexcept
{
    node->disabled = disabled;
    RECT rect;
    if (TreeView_GetItemRect(tree, node->handle, &rect, FALSE))
        InvalidateRect(tree, &rect, TRUE);
}

HRESULT Host::nextNode(IShellItem* item, NSTCGNI which, Node** next)
{
    *next = nullptr;
    HTREEITEM handle = nullptr;
    if (which == NSTCGNI_FIRSTVISIBLE || which == NSTCGNI_LASTVISIBLE) {
        handle = TreeView_GetNextItem(tree, nullptr, which == NSTCGNI_FIRSTVISIBLE ? TVGN_FIRSTVISIBLE : TVGN_LASTVISIBLE);
    } else {
        Node* node = nullptr;
        HRESULT hr = findNode(item, &node);
        if (FAILED(hr))
            return hr;
        UINT how = 0;
        switch (which) {
        case NSTCGNI_NEXT: how = TVGN_NEXT; break;
        case NSTCGNI_NEXTVISIBLE: how = TVGN_NEXTVISIBLE; break;
        case NSTCGNI_PREV: how = TVGN_PREVIOUS; break;
        case NSTCGNI_PREVVISIBLE: how = TVGN_PREVIOUSVISIBLE; break;
        case NSTCGNI_PARENT: how = TVGN_PARENT; break;
        case NSTCGNI_CHILD: how = TVGN_CHILD; break;  // a folder never expanded has none yet
        default: return E_INVALIDARG;
        }
        handle = TreeView_GetNextItem(tree, node->handle, how);
    }
    // The "Empty" line stands for no item: a walk over the visible rows goes past it.
    const bool backwards = which == NSTCGNI_LASTVISIBLE || which == NSTCGNI_PREVVISIBLE;
    const bool visibleWalk = backwards || which == NSTCGNI_FIRSTVISIBLE || which == NSTCGNI_NEXTVISIBLE;
    while (visibleWalk && handle && !nodeOf(handle))
        handle = TreeView_GetNextItem(tree, handle, backwards ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE);
    *next = nodeOf(handle);
    return *next ? S_OK : E_FAIL;
}

HRESULT Host::collapseAll()
{
    try {
        std::vector<Node*> pending;
        for (auto& root : nodes.roots())
            pending.push_back(root->node.get());
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            collapse(node);
            for (auto& child : node->children)
                if (child->enumerated)
                    pending.push_back(child.get());
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

Node* Host::nodeOf(HTREEITEM handle) const noexcept
{
    if (!handle || !tree)
        return nullptr;
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = handle;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<Node*>(item.lParam);
}

NSTCITEMSTATE Host::stateOf(Node* node) const noexcept
{
    if (!node->handle || !tree)
        return NSTCIS_NONE;
    const UINT state = TreeView_GetItemState(tree, node->handle, TVIS_SELECTED | TVIS_EXPANDED | TVIS_BOLD);
    NSTCITEMSTATE result = NSTCIS_NONE;
    if (state & TVIS_SELECTED)
        result |= NSTCIS_SELECTED;
    if ((state & TVIS_EXPANDED) && !node->children.empty())
        result |= NSTCIS_EXPANDED;
    if (state & TVIS_BOLD)
        result |= NSTCIS_BOLD;
    if (node->disabled)
        result |= NSTCIS_DISABLED;
    return result;
}

HRESULT Host::selectedItems(IShellItemArray** items) const
{
    *items = nullptr;
    Node* node = tree ? nodeOf(TreeView_GetSelection(tree)) : nullptr;
    if (!node)
        return E_FAIL;
    try {
        std::vector<ComRef<IShellItem>> list;
        list.push_back(node->item.get());
        return ItemArray::create(std::move(list), items);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace shelltree
