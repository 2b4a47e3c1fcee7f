// The effects of the styles that Wine's tree view lacks, given by the host itself: check-box
// clicks through every kind, the row buttons on the row under the mouse, info tips, sideways
// scrolling, the menu of the empty space, spring expand, the single child opened with its
// parent, the "Empty" line, the empty tree's text and the column of unindented check boxes. The host calls in at each place.
#pragma once
#include "styles/CheckColumn.h"
#include "styles/Hover.h"
#include "styles/InfoTip.h"
#include "styles/SideScroll.h"
#include <commctrl.h>

namespace shelltree {

class Rows;
struct Node;

class StyleEffects {
public:
    StyleEffects() = default;
    ~StyleEffects() { release(); }
    StyleEffects(const StyleEffects&) = delete;
    StyleEffects& operator=(const StyleEffects&) = delete;

    // ---- Told by the host
    // The styles were set, or the windows made.
    void applied(Rows& rows) noexcept;
    // The windows go.
    void release() noexcept;
    // A message to the tree view, before the tree view sees it; true when it must not.
    bool onTreeMessage(Rows& rows, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // A key the sink left to the tree; true when it was ours (the space bar on a check box).
    bool onKey(Rows& rows, UINT msg, WPARAM key);
    // The tree view has painted.
    void painted(Rows& rows) noexcept;
    // Custom draw of a row: what to add to the answer of its pre-paint stage.
    LRESULT itemPrePaint(Rows& rows, NMTVCUSTOMDRAW* draw) noexcept;
    void itemPostPaint(Rows& rows, NMTVCUSTOMDRAW* draw) noexcept;
    // The user moved the selection (TVN_SELCHANGEDW).
    void selectionChanged(Rows& rows, const NMTREEVIEWW& view);
    // The user expanded `node` (TVN_ITEMEXPANDEDW).
    void expanded(Rows& rows, Node* node);
    // Whether a folder found empty shows the "Empty" line rather than losing its expando.
    static bool showsEmptyLine(const Rows& rows) noexcept;
    // A message to the host window; true when it was ours (the column of check boxes).
    bool onHostMessage(Rows& rows, UINT msg, LPARAM lParam);
    // Lays the tree view out in the host's client area: beside the column of check boxes,
    // shifted by sideways scrolling.
    void layout(Rows& rows, int width, int height) noexcept;

private:
    void onMouseMove(Rows& rows, POINT point);
    bool onButtonDown(Rows& rows, POINT point);
    void clickCheckBox(Rows& rows, HTREEITEM row);
    void cycleCheckBox(Rows& rows, HTREEITEM row);
    bool inNullSpace(Rows& rows, POINT point) const noexcept;
    void rowGoing(HWND tree, HTREEITEM gone) noexcept;
    void showTip(Rows& rows, POINT point);

    bool columnShown = false;  // the check boxes stand in the host's column
    Hover hover;
    InfoTip tips;
    SideScroll scroll;
};

} // namespace shelltree
