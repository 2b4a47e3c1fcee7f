// The Empty Text style: a folder found to have no children shows one grey line "Empty" at
// the child level, a row of the tree view that stands for no item (its lParam is 0); a tree
// with no rows at all shows the same word.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace shelltree {

extern const wchar_t emptyText[];

// Adds the "Empty" line under `parent`; null when the tree view refused it.
HTREEITEM insertEmptyRow(HWND tree, HTREEITEM parent) noexcept;

// Paints the word over a tree that has no rows; nothing when it has some.
void paintEmptyTree(HWND tree) noexcept;

} // namespace shelltree
