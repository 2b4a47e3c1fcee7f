// The check boxes of the tree: the state images of the kinds a style turns on (clear,
// checked, partial, dimmed, exclusion) and the order a click moves an item through them.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

namespace shelltree {

// Every style that shows check boxes.
constexpr NSTCSTYLE anyCheckBoxes =
    NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES | NSTCS_DIMMEDCHECKBOXES;

// What a state image shows.
enum class CheckMark { none, clear, checked, partial, dimmed, exclusion };

// The number of state images for `kinds`, the blank image 0 included: 0 none, 1 clear,
// 2 checked, then one image for each further kind on, in the order partial, dimmed, exclusion.
int checkBoxStates(NSTCSTYLE kinds) noexcept;

// What state image `index` shows with `kinds`.
CheckMark checkMarkOf(NSTCSTYLE kinds, int index) noexcept;

// The state a click or the space bar moves an item to: the next image, after the last one
// the clear box again; an item without a box gets none.
int nextCheckBoxState(NSTCSTYLE kinds, int current) noexcept;

// The state images of `kinds`, 16 by 16; the caller destroys the list. Null for no kinds.
HIMAGELIST makeCheckBoxImages(NSTCSTYLE kinds) noexcept;

} // namespace shelltree
