// The keys that act on the selected row as in Explorer's navigation pane: F2 starts renaming it
// in place, Delete deletes its item through the shell's own "delete" verb.
#pragma once
#include "view/Rows.h"

namespace shelltree {

// Carries out the key on the selected row; true when the key was one of these and was used.
// Called only for keys the sink left to the tree.
bool onItemKey(Rows& rows, UINT vk) noexcept;

} // namespace shelltree
