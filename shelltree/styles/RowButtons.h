// The buttons the Tab, Delete and Refresh styles put at the right end of the row under the
// mouse: where they stand, which one a point hits, how they look, and what a click reports.
#pragma once
#include <windows.h>
#include <shobjidl.h>

namespace shelltree {

enum class RowButton { none, refresh, remove, tab };

// Every style that shows row buttons.
constexpr NSTCSTYLE anyRowButtons =
    static_cast<NSTCSTYLE>(NSTCS_SHOWTABSBUTTON) | NSTCS_SHOWDELETEBUTTON | static_cast<NSTCSTYLE>(NSTCS_SHOWREFRESHBUTTON);

// The square of `button` in `row` (the item's full row), or an empty rectangle when the
// styles do not show it there; the Tab button shows on folders only. From the right edge:
// Tab, Delete, Refresh.
RECT rowButtonRect(RowButton button, const RECT& row, NSTCSTYLE style, bool folder) noexcept;

// The button at `point`, or none.
RowButton rowButtonAt(POINT point, const RECT& row, NSTCSTYLE style, bool folder) noexcept;

// Draws the buttons the styles show in `row`; `hot`, the one under the mouse, is drawn pushed in.
void drawRowButtons(HDC dc, const RECT& row, NSTCSTYLE style, bool folder, RowButton hot) noexcept;

// The hit-test value a click on `button` reports to OnItemClick. Windows documents one for the
// Tab button; the others stand at the right of the item.
NSTCEHITTEST rowButtonHit(RowButton button) noexcept;

} // namespace shelltree
