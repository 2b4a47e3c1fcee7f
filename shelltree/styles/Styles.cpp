// How the namespace tree control's styles show on the tree view (see Styles.h).
#include "styles/Styles.h"
#include "styles/CheckColumn.h"

namespace shelltree {
namespace {

// Tree-view styles that follow a control style, and whether they follow it inverted.
struct StyleLink {
    NSTCSTYLE control;
    DWORD window;
    bool inverted;
};
const StyleLink windowStyles[] = {
    {NSTCS_HASEXPANDOS, TVS_HASBUTTONS, false},
    {NSTCS_HASLINES, TVS_HASLINES, false},
    {NSTCS_SINGLECLICKEXPAND, TVS_SINGLEEXPAND, false},
    {NSTCS_FULLROWSELECT, TVS_FULLROWSELECT, false},
    {NSTCS_HORIZONTALSCROLL, TVS_NOHSCROLL, true},
    {NSTCS_ROOTHASEXPANDO, TVS_LINESATROOT, false},
    {NSTCS_SHOWSELECTIONALWAYS, TVS_SHOWSELALWAYS, false},
    {NSTCS_NOINFOTIP, TVS_INFOTIP, true},
    {NSTCS_EVENHEIGHT, TVS_NONEVENHEIGHT, true},
    {NSTCS_DISABLEDRAGDROP, TVS_DISABLEDRAGDROP, false},
    {NSTCS_BORDER, WS_BORDER, false},
    {NSTCS_NOEDITLABELS, TVS_EDITLABELS, true},
};
const StyleLink extendedStyles[] = {
    {NSTCS_RICHTOOLTIP, TVS_EX_RICHTOOLTIP, false},
    {NSTCS_AUTOHSCROLL, TVS_EX_AUTOHSCROLL, false},
    {NSTCS_FADEINOUTEXPANDOS, TVS_EX_FADEINOUTEXPANDOS, false},
    {NSTCS_PARTIALCHECKBOXES, TVS_EX_PARTIALCHECKBOXES, false},
    {NSTCS_EXCLUSIONCHECKBOXES, TVS_EX_EXCLUSIONCHECKBOXES, false},
    {NSTCS_DIMMEDCHECKBOXES, TVS_EX_DIMMEDCHECKBOXES, false},
    {NSTCS_NOINDENTCHECKS, TVS_EX_NOINDENTSTATE, false},
};

template <size_t N>
void styleBits(const StyleLink (&links)[N], NSTCSTYLE style, DWORD& managed, DWORD& wanted) noexcept
{
    for (const StyleLink& link : links) {
        managed |= link.window;
        if (((style & link.control) != 0) != link.inverted)
            wanted |= link.window;
    }
}


} // namespace

TreeViewStyles treeViewStyles(NSTCSTYLE style, bool mouseInside) noexcept
{
    TreeViewStyles bits;
    // Windows' control has hot tracking on its tree view whatever the style.
    bits.managed = TVS_CHECKBOXES | TVS_TRACKSELECT;
    // Unindented check boxes are the host's to draw, in a column of its own.
    const bool treeViewBoxes = (style & anyCheckBoxes) && !CheckColumn::shown(style);
    bits.wanted = (treeViewBoxes ? TVS_CHECKBOXES : 0) | TVS_TRACKSELECT;
    styleBits(windowStyles, style, bits.managed, bits.wanted);
    styleBits(extendedStyles, style, bits.exManaged, bits.exWanted);
    // Where the tree view has no extended styles (Wine's), we give two of them their effect:
    // fading expandos show only while the mouse is over the tree; auto scrolling has no bar.
    if ((style & NSTCS_FADEINOUTEXPANDOS) && !mouseInside)
        bits.wanted &= ~static_cast<DWORD>(TVS_HASBUTTONS);
    if (style & NSTCS_AUTOHSCROLL)
        bits.wanted |= TVS_NOHSCROLL;
    // The favorites look has no lines, whatever the lines style says.
    if (style & NSTCS_FAVORITESMODE)
        bits.wanted &= ~static_cast<DWORD>(TVS_HASLINES);
    return bits;
}


} // namespace shelltree
