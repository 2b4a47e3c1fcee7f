// The tree-view host of our tree control: what the tree view shows of the model. It holds the
// host window and the "SysTreeView32" that ControlWindows.cpp made, the styles they show, the
// sink, and one row for each shown node with the calls on the sink that follow what happens to
// the rows (HostRows.cpp).
#pragma once
#include "view/DrawingHold.h"
#include "view/Icons.h"
#include "model/Model.h"
#include "styles/StyleEffects.h"
#include "dragdrop/DragDrop.h"
#include "live/Live.h"

namespace shelltree {

// The interfaces an advised sink offers.
struct Sink {
    ComRef<INameSpaceTreeControlEvents> events;
    ComRef<INameSpaceTreeControlCustomDraw> customDraw;
    ComRef<INameSpaceTreeControlDropHandler> dropHandler;
    explicit operator bool() const noexcept { return events || customDraw || dropHandler; }
};

class Host {
public:
    Host() noexcept = default;
    ~Host() { release(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- Windows
    // `treeViewProc` is the tree view's own window procedure, under ours.
    void attach(HWND host, HWND tree, WNDPROC treeViewProc, NSTCSTYLE style) noexcept;
    // The windows are going: everything they showed, the sink and the site are released.
    void release() noexcept;
    // Our check boxes leave before the tree view goes, whatever it does with its lists.
    void dropStateImages() noexcept;
    HWND window() const noexcept { return host; }
    HWND treeView() const noexcept { return tree; }
    HIMAGELIST imageList() const noexcept { return images; }
    HIMAGELIST stateImageList() const noexcept { return stateImages; }

    // ---- Styles
    NSTCSTYLE style() const noexcept { return styles; }
    void setStyle(NSTCSTYLE style) noexcept;
    NSTCSTYLE2 style2() const noexcept { return styles2; }
    void setStyle2(NSTCSTYLE2 style) noexcept { styles2 = style; }
    // Fading expandos show while the mouse is over the tree.
    void setMouseInside(bool inside) noexcept;
    bool isMouseInside() const noexcept { return mouseInside; }

    // ---- Sink and site: both go with the window
    Sink sink;
    ComRef<IUnknown> site;
    INameSpaceTreeControlEvents* events() const noexcept { return sink.events.get(); }

    // ---- Rows of the model's nodes
    StyleEffects effects;  // the styles' effects Wine's tree view lacks
    Model& model() noexcept { return nodes; }
    Icons& icons() noexcept { return rowIcons; }
    HRESULT showRoot(size_t index);
    void removeRoot(size_t index) noexcept;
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
    Node* nodeOf(HTREEITEM handle) const noexcept;
    // The node's display name: its row's text where the row holds it (`buffer` of `size`
    // characters takes it), else the model's.
    const wchar_t* nameOf(Node* node, wchar_t* buffer, int size) noexcept;
    NSTCITEMSTATE stateOf(Node* node) const noexcept;
    HRESULT selectedItems(IShellItemArray** items) const;
    // Set while we expand or collapse a row ourselves: the tree view's notices of it are ours.
    bool expandingOurselves = false;
    // Above 0 while the tree view handles the user's keys and mouse: only a change they make
    // sends the state events, as on Windows; a program's messages to the tree view send none.
    int userInput = 0;
    // A program's expansion of a row expanded once before: Windows' tree view sends no notices
    // of it, and the sink hears nothing.
    Node* quietExpansion = nullptr;
    // Set while SetItemState expands a row: it opens that row alone, and answers what listing
    // the row's folder gave (expansionResult); expansionNoticed tells whether the tree view sent
    // its notice, which it does not for a row expanded once before.
    bool stateExpanding = false;
    bool expansionNoticed = false;
    HRESULT expansionResult = S_OK;
    DrawingHold drawingHold;  // the window procedure marks the messages, the notices hold it
    Node* editing = nullptr;  // the item whose label is being edited
    Live& live() noexcept { return changes; }
    DragDrop& drops() noexcept { return dragDrop; }

private:
    void applyStyles() noexcept;
    void applyCheckBoxes(bool wasOn) noexcept;
    HRESULT insertRow(Node* node, HTREEITEM parent, HTREEITEM after) noexcept;
    HRESULT insertChildren(Node* node);
    void showDisabled(Node* node, bool disabled) noexcept;

    HWND host = nullptr;
    HWND tree = nullptr;
    WNDPROC treeProc = nullptr;
    HIMAGELIST images = nullptr;       // the system's; never destroyed by us
    HIMAGELIST stateImages = nullptr;  // ours: the check boxes of the kinds in checkKinds
    NSTCSTYLE checkKinds = 0;
    NSTCSTYLE styles = 0;
    NSTCSTYLE2 styles2 = NSTCS2_DEFAULT;
    bool mouseInside = false;
    Icons rowIcons;              // before the nodes: they leave its waiting list when they go
    Live changes{*this, &rowIcons};  // before the nodes too: they stop their watches when they go
    Model nodes{&changes};
    DragDrop dragDrop{*this};
    friend class Live;  // it adds and removes rows as the file system changes
};

} // namespace shelltree
