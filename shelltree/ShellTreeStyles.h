// How the namespace tree control's styles show on the tree view: the window and extended
// tree-view styles each NSTCS_* flag maps to, and the state images of the check-box kinds.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

namespace shelltree {

constexpr NSTCSTYLE anyCheckBoxes =
    NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES | NSTCS_DIMMEDCHECKBOXES;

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

// State images of the check boxes: 0 none, 1 clear, 2 checked, then one image for each further
// kind that is on, in the order partial, dimmed, exclusion. The caller owns the list.
HIMAGELIST makeCheckBoxImages(NSTCSTYLE kinds) noexcept;

} // namespace shelltree
