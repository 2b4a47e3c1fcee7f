// How the namespace tree control's styles show on the tree view: the window and extended
// tree-view styles each NSTCS_* flag maps to.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>
#include "styles/CheckBoxes.h"

namespace shelltree {


// The tree-view style bits a control style decides (`managed`) and those it turns on (`wanted`),
// for the window style and for the extended tree-view style.
struct TreeViewStyles {
    DWORD managed = 0;
    DWORD wanted = 0;
    DWORD exManaged = 0;
    DWORD exWanted = 0;
};

// `mouseInside`: the mouse is over the tree, which fading expandos show for.
TreeViewStyles treeViewStyles(NSTCSTYLE style, bool mouseInside) noexcept;


} // namespace shelltree
