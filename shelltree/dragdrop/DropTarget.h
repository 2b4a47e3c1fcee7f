// Dropping onto the tree: the tree view's registered drop target. Over an item it asks the
// host's drop handler first and then lets the item's own drop target do the work; folders
// under the cursor expand after a short hover, and the tree scrolls at its edges. Files over a
// file-system folder are copied or moved by us (FolderDrop.h says why); dropped with the right
// button, they get the drop menu first. A drop reports only what it did (FolderDrop.h).
#pragma once
#include "base/ComObject.h"
#include "dragdrop/DropConflict.h"
#include "dragdrop/DropMenu.h"
#include <commctrl.h>
#include <shobjidl.h>
#include <string>
#include <vector>

namespace shelltree {

// What the drop target needs of the tree it serves; owned by the tree's control.
class DropSite {
public:
    // The shell item a row of the tree view stands for; null when none.
    virtual ComRef<IShellItem> itemOf(HTREEITEM row) noexcept = 0;
    // The host's drop handler, null when it has none.
    virtual INameSpaceTreeControlDropHandler* dropHandler() noexcept = 0;
    // Whether the drag under way started in this tree.
    virtual bool draggingFromHere() noexcept = 0;
    // The effect the user chooses for a right-button drop from the drop menu (DropMenu.h);
    // DROPEFFECT_NONE for Cancel.
    virtual DWORD chooseDropEffect(HWND owner, POINT at, DWORD offered, DWORD byKeys) noexcept
    {
        return showDropMenu(owner, at, offered, byKeys);
    }
    // What the user answers when a dropped item meets one of its name in the folder
    // (DropConflict.h); asked once per conflict, `owner` being the tree's top-level window.
    virtual ConflictAnswer answerConflict(HWND owner, const DropConflict& conflict) noexcept
    {
        return askAboutConflict(owner, conflict);
    }

protected:
    ~DropSite() = default;
};

class DropTarget final : public ComObject<DropTarget, IDropTarget> {
public:
    static constexpr ULONGLONG hoverExpandDelay = 750;  // ms over a closed folder before it opens
    static constexpr ULONGLONG scrollInterval = 100;    // ms between lines scrolled at an edge

    static HRESULT create(HWND tree, DropSite* site, DropTarget** out) noexcept;
    // The site goes; every later call answers DROPEFFECT_NONE.
    void detach() noexcept;
    static const QITAB* interfaceTable() noexcept;

    IFACEMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    IFACEMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    IFACEMETHODIMP DragLeave() override;
    IFACEMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

private:
    friend ComObject;
    DropTarget(HWND window, DropSite* owner) noexcept : tree(window), site(owner) {}
    ~DropTarget() = default;

    HTREEITEM rowAt(POINTL screen) const noexcept;
    void enterRow(HTREEITEM row, DWORD keys, POINTL pt, DWORD* effect) noexcept;
    bool askHandler(HRESULT answer) noexcept;
    DWORD rowEffect(DWORD keys, POINTL pt, DWORD wanted, bool entering) noexcept;
    void overRow(DWORD keys, POINTL pt, DWORD* effect) noexcept;
    void leaveRow(bool tellHandler = true) noexcept;
    void hoverAndScroll(POINTL pt) noexcept;
    DWORD dropByMenu(POINTL pt, DWORD allowed) noexcept;
    DWORD dropInto(const std::vector<std::wstring>& dropped, const std::wstring& folder, DWORD effect) noexcept;
    void highlight(HTREEITEM row) noexcept;
    void clear() noexcept;

    HWND tree;
    DropSite* site;
    ComRef<IDataObject> data;
    ComRef<IShellItemArray> dragged;  // the data as shell items, for the drop handler
    std::vector<std::wstring> files;  // the data as file-system paths, when it has them
    bool outside = true;
    HTREEITEM row = nullptr;          // the row under the cursor
    ComRef<IShellItem> rowItem;
    ComRef<IDropTarget> rowTarget;    // its own drop target, when it has one and the handler let it
    std::wstring rowFolder;           // or its path, when files go into a file-system folder
    DWORD rowEffectShown = DROPEFFECT_NONE;  // the effect last answered over the row
    bool refused = false;             // the drop handler refused this row
    DWORD dragKeys = 0;               // the keys and buttons held when the drag last moved
    ULONGLONG hoverSince = 0;
    ULONGLONG lastScroll = 0;
};

} // namespace shelltree
