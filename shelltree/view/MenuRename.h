// Rename in a row's context menu. Windows' item menus carry it under CMF_CANRENAME whatever
// other flags come with it; Wine's drop it whenever a flag other than CMF_CANRENAME is passed
// (CMF_EXPLORE included). The tree keeps Windows' flags and adds its own Rename where the
// menu lacks one and the item may be renamed; choosing either starts the in-place edit.
#pragma once
#include "model/Model.h"
#include <shobjidl.h>

namespace shelltree {

// The command of the Rename the tree adds: above the range the menu's own commands use.
constexpr UINT ownRenameCommand = 0x8000;

// Adds Rename to the shell's item menu `popup` (built by `menu` from `firstCommand`) where it
// has none, after Delete as Windows places it, when the item may be renamed.
void addRenameWhereMissing(HMENU popup, IContextMenu* menu, UINT firstCommand, Node* node) noexcept;

// Whether the chosen `command` (or its `verb`) is Rename.
bool choseRename(UINT command, const char* verb) noexcept;

} // namespace shelltree
