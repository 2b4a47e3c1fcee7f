// The tree-view host of our tree control: what the tree view shows of the model. It holds the
// host window and the "SysTreeView32" that ControlWindows.cpp made, the styles they show, the
// sink, and one row for each shown node with the calls on the sink that follow what happens to
// the rows (HostRows.cpp). It puts the parts together: the styles' effects, the live tree and
// drag and drop see it only as Rows; the windows' messages and the notices reach them here.
#pragma once
#include "view/DrawingHold.h"
#include "view/Icons.h"
#include "model/Model.h"
#include "view/Rows.h"
#include "styles/StyleEffects.h"
#include "dragdrop/DragDrop.h"
#include "live/Live.h"

namespace shelltree {

// What hears of every node that goes: the live tree, which stops its watches, and after it the
// icons, whose waiting list the node leaves. A base of the host, so that it is made before the
// model that tells it and goes after the model, whatever order the host's members stand in.
class NodeFollowers {
protected:
    explicit NodeFollowers(Rows& rows) noexcept : changes(rows, &rowIcons) {}
    ~NodeFollowers() = default;
    NodeFollowers(const NodeFollowers&) = delete;
    NodeFollowers& operator=(const NodeFollowers&) = delete;

    Icons rowIcons;
    Live changes;
};

class Host final : public Rows, private NodeFollowers {
public:
    Host() noexcept : NodeFollowers(static_cast<Rows&>(*this)) {}
    ~Host() { release(); }

    // ---- Windows
    // `treeViewProc` is the tree view's own window procedure, under ours.
    void attach(HWND host, HWND tree, WNDPROC treeViewProc, NSTCSTYLE style) noexcept;
    // The windows are going: everything they showed, the sink and the site are released.
    void release() noexcept;
    // Our check boxes leave before the tree view goes, whatever it does with its lists.
    void dropStateImages() noexcept;
    HWND window() const noexcept override { return host; }
    HWND treeView() const noexcept override { return tree; }
    HIMAGELIST imageList() const noexcept { return images; }
    HIMAGELIST stateImageList() const noexcept override { return stateImages; }

    // ---- Styles
    NSTCSTYLE style() const noexcept override { return styles; }
    void setStyle(NSTCSTYLE style) noexcept;
    NSTCSTYLE2 style2() const noexcept override { return styles2; }
    void setStyle2(NSTCSTYLE2 style) noexcept { styles2 = style; }
    // Fading expandos show while the mouse is over the tree.
    void setMouseInside(bool inside) noexcept;
    bool isMouseInside() const noexcept { return mouseInside; }

    // ---- Sink and site: both go with the window
    const Sink& sink() const noexcept override { return advised; }
    void advise(const Sink& offered) noexcept { advised = offered; }
    IUnknown* site() const noexcept { return siteObject.get(); }
    void setSite(IUnknown* site) noexcept { siteObject = site; }

    // ---- Rows of the model's nodes
    Model& model() noexcept override { return nodes; }
    Icons& icons() noexcept { return rowIcons; }
    HRESULT showRoot(size_t index);
    void removeRoot(size_t index) noexcept override;
    HRESULT fill(Node* node);
    HRESULT expand(Node* node);
    HRESULT collapse(Node* node);
    HRESULT findNode(IShellItem* item, Node** found);
    // What the program asks through SetItemState, with its `mask` and `flags`.
    HRESULT setState(Node* node, NSTCITEMSTATE mask, NSTCITEMSTATE flags);
    // The node GetNextItem names, from `item` (not needed for the first and last visible).
    HRESULT nextNode(IShellItem* item, NSTCGNI which, Node** next);
    HRESULT collapseAll();
    // Sets tree-view state bits of the node's row.
    void setRowState(Node* node, UINT state, UINT stateMask) noexcept;
    Node* nodeOf(HTREEITEM handle) const noexcept override;
    // The node's display name: its row's text where the row holds it (`buffer` of `size`
    // characters takes it), else the model's.
    const wchar_t* nameOf(Node* node, wchar_t* buffer, int size) noexcept;
    NSTCITEMSTATE stateOf(Node* node) const noexcept;
    HRESULT selectedItems(IShellItemArray** items) const;
    HRESULT insertRow(Node* node, HTREEITEM parent, HTREEITEM after) noexcept override;
    // Deletes the rows that removeRoot kept while the tree view was handling a message.
    void deleteHeldRows() noexcept;
    Activity& activity() noexcept override { return now; }

    // ---- The parts the windows' messages and the notices reach
    StyleEffects& effects() noexcept { return styleEffects; }
    DrawingHold& drawingHold() noexcept { return hold; }
    Live& live() noexcept { return changes; }
    DragDrop& drops() noexcept { return dragDrop; }

private:
    void applyStyles() noexcept;
    void applyCheckBoxes(bool wasOn) noexcept;
    HRESULT insertChildren(Node* node);
    HRESULT expandByState(Node* node, bool expanding);
    void showDisabled(Node* node, bool disabled) noexcept;
    void deleteRow(HTREEITEM row) noexcept;

    HWND host = nullptr;
    HWND tree = nullptr;
    WNDPROC treeProc = nullptr;
    HIMAGELIST images = nullptr;       // the system's; never destroyed by us
    HIMAGELIST stateImages = nullptr;  // ours: the check boxes of the kinds in checkKinds
    NSTCSTYLE checkKinds = 0;
    NSTCSTYLE styles = 0;
    NSTCSTYLE2 styles2 = NSTCS2_DEFAULT;
    bool mouseInside = false;
    Sink advised;
    ComRef<IUnknown> siteObject;
    Activity now;
    std::vector<HTREEITEM> heldRows;  // of removed roots, whose nodes the model's guard keeps
    DrawingHold hold;            // the window procedure marks the messages, the notices hold it
    StyleEffects styleEffects;   // the styles' effects Wine's tree view lacks
    Model nodes{&changes};
    DragDrop dragDrop{*this};
};

} // namespace shelltree
