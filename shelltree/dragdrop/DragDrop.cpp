// Drag and drop for our tree control (see DragDrop.h).
#include "dragdrop/DragDrop.h"
#include "dragdrop/DragSource.h"
#include "view/Rows.h"
#include <ole2.h>

namespace shelltree {

void DragDrop::attach(HWND treeView) noexcept
{
    detach();
    tree = treeView;
    if (FAILED(DropTarget::create(tree, this, target.put())))
        return;
    // Without OLE initialised on this thread there is no drop target; dragging out still works.
    registered = SUCCEEDED(RegisterDragDrop(tree, target.get()));
}

void DragDrop::detach() noexcept
{
    if (registered && tree && IsWindow(tree))
        RevokeDragDrop(tree);
    registered = false;
    if (target)
        target->detach();
    target.reset();
    tree = nullptr;
}

void DragDrop::drag(Node* node, DWORD button) noexcept
{
    if (!node || dragging || (rows.style() & NSTCS_DISABLEDRAGDROP) || ILIsEmpty(node->item->childId()))
        return;
    ComRef<Item> item = node->item;  // the node may go while the drag runs
    dragging = true;
    DWORD performed = DROPEFFECT_NONE;
    dragItem(item.get(), button, &performed);
    dragging = false;
}

ComRef<IShellItem> DragDrop::itemOf(HTREEITEM row) noexcept
{
    // With drag and drop off, nothing dropped reaches a row.
    if (rows.style() & NSTCS_DISABLEDRAGDROP)
        return {};
    Node* node = rows.nodeOf(row);
    return node ? ComRef<IShellItem>(node->item.get()) : ComRef<IShellItem>();
}

INameSpaceTreeControlDropHandler* DragDrop::dropHandler() noexcept { return rows.sink().dropHandler.get(); }

} // namespace shelltree
