// What the parts above the view (the styles' effects, the live tree, drag and drop) may ask of
// the tree's rows: the windows, the styles they show, the advised sink, the row of a node, and
// the flags that say what the control is doing. The host implements it; the parts hold it.
#pragma once
#include "model/Model.h"
#include "view/Activity.h"
#include <commctrl.h>

namespace shelltree {

// The interfaces an advised sink offers.
struct Sink {
    ComRef<INameSpaceTreeControlEvents> events;
    ComRef<INameSpaceTreeControlCustomDraw> customDraw;
    ComRef<INameSpaceTreeControlDropHandler> dropHandler;
    explicit operator bool() const noexcept { return events || customDraw || dropHandler; }
};

class Rows {
public:
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // ---- Windows and styles
    virtual HWND window() const noexcept = 0;
    virtual HWND treeView() const noexcept = 0;
    virtual HIMAGELIST stateImageList() const noexcept = 0;
    virtual NSTCSTYLE style() const noexcept = 0;
    virtual NSTCSTYLE2 style2() const noexcept = 0;

    // ---- The sink; null members when none is advised
    virtual const Sink& sink() const noexcept = 0;
    INameSpaceTreeControlEvents* events() const noexcept { return sink().events.get(); }

    // ---- Rows of the model's nodes
    virtual Model& model() noexcept = 0;
    virtual Node* nodeOf(HTREEITEM handle) const noexcept = 0;
    // Gives `node` its row under `parent`, after `after`; the sink hears nothing of it.
    virtual HRESULT insertRow(Node* node, HTREEITEM parent, HTREEITEM after) noexcept = 0;
    // Takes the root away with its rows, and tells the sink.
    virtual void removeRoot(size_t index) noexcept = 0;
    virtual Activity& activity() noexcept = 0;

protected:
    Rows() noexcept = default;
    ~Rows() = default;
};

} // namespace shelltree
