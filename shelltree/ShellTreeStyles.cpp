// How the namespace tree control's styles show on the tree view (see ShellTreeStyles.h).
#include "ShellTreeStyles.h"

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

// One check box in the look `kind` (DrawFrameControl's state), or -1 for the exclusion cross.
void drawCheckBox(HDC dc, RECT box, int kind) noexcept
{
    if (kind >= 0) {
        DrawFrameControl(dc, &box, DFC_BUTTON, kind | DFCS_FLAT);
        return;
    }
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
    HPEN red = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, red);
    MoveToEx(dc, box.left + 3, box.top + 3, nullptr);
    LineTo(dc, box.right - 3, box.bottom - 3);
    MoveToEx(dc, box.right - 3, box.top + 3, nullptr);
    LineTo(dc, box.left + 3, box.bottom - 3);
    SelectObject(dc, oldPen);
    DeleteObject(red);
}

} // namespace

TreeViewStyles treeViewStyles(NSTCSTYLE style, bool mouseInside) noexcept
{
    TreeViewStyles bits;
    // Windows' control has hot tracking on its tree view whatever the style.
    bits.managed = TVS_CHECKBOXES | TVS_TRACKSELECT;
    bits.wanted = ((style & anyCheckBoxes) ? TVS_CHECKBOXES : 0) | TVS_TRACKSELECT;
    styleBits(windowStyles, style, bits.managed, bits.wanted);
    styleBits(extendedStyles, style, bits.exManaged, bits.exWanted);
    // Where the tree view has no extended styles (Wine's), we give two of them their effect:
    // fading expandos show only while the mouse is over the tree; auto scrolling has no bar.
    if ((style & NSTCS_FADEINOUTEXPANDOS) && !mouseInside)
        bits.wanted &= ~static_cast<DWORD>(TVS_HASBUTTONS);
    if (style & NSTCS_AUTOHSCROLL)
        bits.wanted |= TVS_NOHSCROLL;
    return bits;
}

HIMAGELIST makeCheckBoxImages(NSTCSTYLE kinds) noexcept
{
    const int size = 16;
    int states[3], count = 0;
    if (kinds & NSTCS_PARTIALCHECKBOXES)
        states[count++] = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (kinds & NSTCS_DIMMEDCHECKBOXES)
        states[count++] = DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE;
    if (kinds & NSTCS_EXCLUSIONCHECKBOXES)
        states[count++] = -1;
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24, 3 + count, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, size * (3 + count), size);
    ReleaseDC(nullptr, screen);
    if (!list || !dc || !strip) {
        if (list)
            ImageList_Destroy(list);
        if (dc)
            DeleteDC(dc);
        if (strip)
            DeleteObject(strip);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all = {0, 0, size * (3 + count), size};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    const int basic[] = {DFCS_BUTTONCHECK | DFCS_FLAT, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT};
    for (int i = 0; i < 2 + count; ++i) {
        RECT box = {size * (i + 1) + 1, 1, size * (i + 2) - 2, size - 2};
        drawCheckBox(dc, box, i < 2 ? basic[i] : states[i - 2]);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    return list;
}

} // namespace shelltree
