// Drag and drop for our tree control: rows dragged out with the shell's data object, and the
// tree view registered as a drop target that asks the host's drop handler first.
#pragma once
#include "dragdrop/DropTarget.h"
#include "model/Model.h"

namespace shelltree {

class Rows;

class DragDrop final : public DropSite {
public:
    explicit DragDrop(Rows& rows) noexcept : rows(rows) {}
    ~DragDrop() { detach(); }
    DragDrop(const DragDrop&) = delete;
    DragDrop& operator=(const DragDrop&) = delete;

    // Registers the tree view as a drop target; detach() revokes it (harmless when the program
    // revoked it already) and lets the drop target go.
    void attach(HWND tree) noexcept;
    void detach() noexcept;
    // A row is dragged with `button` (MK_LBUTTON or MK_RBUTTON); returns once it is dropped.
    void drag(Node* node, DWORD button) noexcept;

    ComRef<IShellItem> itemOf(HTREEITEM row) noexcept override;
    INameSpaceTreeControlDropHandler* dropHandler() noexcept override;
    bool draggingFromHere() noexcept override { return dragging; }

private:
    Rows& rows;
    HWND tree = nullptr;
    ComRef<DropTarget> target;
    bool registered = false;
    bool dragging = false;
};

} // namespace shelltree
