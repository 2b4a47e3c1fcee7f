// Dragging an item out of the tree: the drop source that follows the mouse button that
// started the drag, and the drag itself with the shell's own data object for the item.
#pragma once
#include "base/ComObject.h"
#include <shobjidl.h>

namespace shelltree {

class DragSource final : public ComObject<DragSource, IDropSource> {
public:
    // `button` is MK_LBUTTON or MK_RBUTTON: releasing it drops, pressing the other cancels.
    static HRESULT create(DWORD button, IDropSource** out) noexcept;
    static const QITAB* interfaceTable() noexcept;

    IFACEMETHODIMP QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    IFACEMETHODIMP GiveFeedback(DWORD dwEffect) override;

private:
    friend ComObject;
    explicit DragSource(DWORD startedBy) noexcept : button(startedBy) {}
    ~DragSource() = default;

    DWORD button;
};

// The drop effects the item allows (from its SFGAO_CANCOPY, CANMOVE and CANLINK attributes).
DWORD allowedEffects(IShellItem* item) noexcept;

// Drags `item` with the shell's data object for it until the drop or cancel; `performed`
// receives the effect the drop target performed. S_FALSE when the item allows no effect.
HRESULT dragItem(IShellItem* item, DWORD button, DWORD* performed) noexcept;

} // namespace shelltree
