// The No Indent Checks style: the check boxes stand in one column at the host's left edge,
// whatever the row's level. The tree view is moved right by the column and draws no state
// images itself; the host paints each shown row's box in the column and takes its clicks.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

namespace shelltree {

class CheckColumn {
public:
    static constexpr int width = 16;
    // Whether the styles ask for the column.
    static bool shown(NSTCSTYLE style) noexcept;
    // Paints the boxes of the rows `tree` shows, from `images`, into the host's column.
    static void paint(HWND host, HWND tree, HIMAGELIST images) noexcept;
    // The row whose box is at height `y` of the host, or null.
    static HTREEITEM rowAt(HWND tree, int y) noexcept;
};

} // namespace shelltree
