// The tree-view host of our tree control (see Host.h).
#include "host/Host.h"
#include "styles/Styles.h"
#include <new>

namespace shelltree {

// ---- Windows -------------------------------------------------------------------------------

void Host::attach(HWND hostWindow, HWND treeWindow, WNDPROC treeViewProc, NSTCSTYLE style) noexcept
{
    host = hostWindow;
    tree = treeWindow;
    treeProc = treeViewProc;
    rowIcons.attach(host, tree);
    if (Shell_GetImageLists(nullptr, &images))
        TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    styles = style;
    applyStyles();
    changes.start(host);
    dragDrop.attach(tree);
}

void Host::release() noexcept
{
    now.editing = nullptr;
    heldRows.clear();
    styleEffects.release();
    rowIcons.detach();
    changes.stop();
    dragDrop.detach();
    nodes.clear();
    advised = Sink();
    siteObject.reset();
    if (stateImages)
        ImageList_Destroy(stateImages);
    stateImages = nullptr;
    checkKinds = 0;
    host = nullptr;
    tree = nullptr;
    treeProc = nullptr;
}

void Host::dropStateImages() noexcept
{
    if (!stateImages || !tree)
        return;
    TreeView_SetImageList(tree, nullptr, TVSIL_STATE);
    ImageList_Destroy(stateImages);
    stateImages = nullptr;
    checkKinds = 0;
}

// ---- Styles --------------------------------------------------------------------------------

void Host::setStyle(NSTCSTYLE style) noexcept
{
    styles = style;
    applyStyles();
}

void Host::setMouseInside(bool inside) noexcept
{
    mouseInside = inside;
    if (styles & NSTCS_FADEINOUTEXPANDOS)
        applyStyles();
}

void Host::applyStyles() noexcept
{
    if (!tree)
        return;
    const TreeViewStyles bits = treeViewStyles(styles, mouseInside);
    const LONG_PTR before = GetWindowLongPtrW(tree, GWL_STYLE);
    const LONG_PTR after = (before & ~static_cast<LONG_PTR>(bits.managed)) | bits.wanted;
    if (after != before)
        SetWindowLongPtrW(tree, GWL_STYLE, after);
    SendMessageW(tree, TVM_SETEXTENDEDSTYLE, bits.exManaged | TVS_EX_DOUBLEBUFFER, bits.exWanted | TVS_EX_DOUBLEBUFFER);
    applyCheckBoxes((before & TVS_CHECKBOXES) != 0);
    styleEffects.applied(*this);
    SetWindowPos(tree, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(tree, nullptr, TRUE);
}

void Host::applyCheckBoxes(bool wasOn) noexcept
{
    const NSTCSTYLE kinds = styles & anyCheckBoxes;
    if (kinds == checkKinds && (kinds != 0) == wasOn)
        return;
    HIMAGELIST fresh = kinds ? makeCheckBoxImages(kinds) : nullptr;
    HIMAGELIST previous = TreeView_SetImageList(tree, fresh, TVSIL_STATE);
    // The check boxes the tree view made for TVS_CHECKBOXES are its owner's to destroy.
    if (previous && previous != stateImages)
        ImageList_Destroy(previous);
    if (stateImages)
        ImageList_Destroy(stateImages);
    stateImages = fresh;
    checkKinds = kinds;
    if (kinds && wasOn)
        return;
    // Check boxes appear clear on every item, and go with the style.
    std::vector<Node*> pending;
    try {
        for (auto& root : nodes.roots())
            pending.push_back(root->node.get());
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            if (node->handle)
                setRowState(node, INDEXTOSTATEIMAGEMASK(kinds ? 1 : 0), TVIS_STATEIMAGEMASK);
            for (auto& child : node->children)
                pending.push_back(child.get());
        }
    } catch (const std::bad_alloc&) {
        // Items not reached keep their state image until it is set.
    }
}

} // namespace shelltree
