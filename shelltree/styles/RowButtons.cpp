// Layout, hit-testing and drawing of the row buttons.
#include "styles/RowButtons.h"
#include <initializer_list>

namespace shelltree {
namespace {

constexpr int buttonSize = 14;
constexpr int buttonGap = 2;
const COLORREF deleteRed = RGB(200, 0, 0);
const COLORREF refreshGreen = RGB(0, 128, 0);
const COLORREF tabBlue = RGB(0, 70, 200);

// The buttons from the right edge inwards, with the style that shows each.
const struct {
    RowButton button;
    NSTCSTYLE style;
} order[] = {{RowButton::tab, static_cast<NSTCSTYLE>(NSTCS_SHOWTABSBUTTON)},
             {RowButton::remove, static_cast<NSTCSTYLE>(NSTCS_SHOWDELETEBUTTON)},
             {RowButton::refresh, static_cast<NSTCSTYLE>(NSTCS_SHOWREFRESHBUTTON)}};

bool shows(RowButton button, NSTCSTYLE style, bool folder) noexcept
{
    for (const auto& o : order)
        if (o.button == button)
            return (style & o.style) && (button != RowButton::tab || folder);
    return false;
}

void stroke(HDC dc, COLORREF colour, std::initializer_list<POINT> points) noexcept
{
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    bool first = true;
    for (POINT p : points) {
        if (first)
            MoveToEx(dc, p.x, p.y, nullptr);
        else
            LineTo(dc, p.x, p.y);
        first = false;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void drawGlyph(HDC dc, RowButton button, const RECT& r) noexcept
{
    const int l = r.left + 3, t = r.top + 3, rt = r.right - 4, b = r.bottom - 4;
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    switch (button) {
    case RowButton::tab:  // an arrow pointing right
        stroke(dc, tabBlue, {{l, my}, {rt, my}});
        stroke(dc, tabBlue, {{mx, t}, {rt, my}, {mx, b}});
        break;
    case RowButton::remove:  // a red cross
        stroke(dc, deleteRed, {{l, t}, {rt, b}});
        stroke(dc, deleteRed, {{rt, t}, {l, b}});
        break;
    case RowButton::refresh: {  // a circular arrow
        HPEN pen = CreatePen(PS_SOLID, 2, refreshGreen);
        HGDIOBJ old = SelectObject(dc, pen);
        Arc(dc, l, t, rt + 1, b + 1, mx, t, rt, t);  // counter-clockwise, all but the top right
        SelectObject(dc, old);
        DeleteObject(pen);
        stroke(dc, refreshGreen, {{mx, t - 2}, {mx + 2, t}, {mx, t + 2}});  // the arrow's head
        break;
    }
    default:
        break;
    }
}

} // namespace

RECT rowButtonRect(RowButton button, const RECT& row, NSTCSTYLE style, bool folder) noexcept
{
    RECT none = {};
    if (!shows(button, style, folder))
        return none;
    int right = row.right - buttonGap;
    const int top = row.top + (row.bottom - row.top - buttonSize) / 2;
    for (const auto& o : order) {
        if (!shows(o.button, style, folder))
            continue;
        if (o.button == button)
            return RECT{right - buttonSize, top, right, top + buttonSize};
        right -= buttonSize + buttonGap;
    }
    return none;
}

RowButton rowButtonAt(POINT point, const RECT& row, NSTCSTYLE style, bool folder) noexcept
{
    for (const auto& o : order) {
        const RECT r = rowButtonRect(o.button, row, style, folder);
        if (PtInRect(&r, point))
            return o.button;
    }
    return RowButton::none;
}

void drawRowButtons(HDC dc, const RECT& row, NSTCSTYLE style, bool folder, RowButton hot) noexcept
{
    // One strip under the buttons, the row's full height and out to its end, so that no text
    // running under them shows between or around them.
    RECT strip = {row.right, row.top, row.right, row.bottom};
    for (const auto& o : order) {
        const RECT r = rowButtonRect(o.button, row, style, folder);
        if (!IsRectEmpty(&r) && r.left - buttonGap < strip.left)
            strip.left = r.left - buttonGap;
    }
    if (strip.left < strip.right)
        FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    for (const auto& o : order) {
        RECT r = rowButtonRect(o.button, row, style, folder);
        if (IsRectEmpty(&r))
            continue;
        FillRect(dc, &r, GetSysColorBrush(o.button == hot ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
        DrawEdge(dc, &r, o.button == hot ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        drawGlyph(dc, o.button, r);
    }
}

NSTCEHITTEST rowButtonHit(RowButton button) noexcept
{
    switch (button) {
    case RowButton::tab: return NSTCEHT_ONITEMTABBUTTON;
    case RowButton::remove:
    case RowButton::refresh: return NSTCEHT_ONITEMRIGHT;
    default: return NSTCEHT_NOWHERE;
    }
}

} // namespace shelltree
