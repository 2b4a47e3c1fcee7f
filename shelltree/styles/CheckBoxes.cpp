// Drawing of the check-box kinds, and the order they follow.
#include "styles/CheckBoxes.h"
#include <initializer_list>

namespace shelltree {
namespace {

constexpr int boxSize = 16;
const COLORREF exclusionRed = RGB(200, 0, 0);

void fill(HDC dc, const RECT& rect, COLORREF colour) noexcept
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frame(HDC dc, const RECT& rect, COLORREF colour) noexcept
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

void line(HDC dc, COLORREF colour, int width, POINT from, POINT to) noexcept
{
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void tick(HDC dc, const RECT& box, COLORREF colour) noexcept
{
    const POINT a = {box.left + 3, box.top + 6}, b = {box.left + 5, box.bottom - 4},
                c = {box.right - 3, box.top + 3};
    line(dc, colour, 2, a, b);
    line(dc, colour, 2, b, c);
}

// One box in the cell whose left edge is `x`: a 13-pixel square as the tree view's own are.
void drawMark(HDC dc, int x, CheckMark mark) noexcept
{
    const RECT box = {x + 1, 1, x + boxSize - 2, boxSize - 2};
    const RECT inside = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    const bool dimmed = mark == CheckMark::dimmed;
    fill(dc, inside, GetSysColor(dimmed ? COLOR_BTNFACE : COLOR_WINDOW));
    frame(dc, box, GetSysColor(dimmed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    switch (mark) {
    case CheckMark::checked:
        tick(dc, box, GetSysColor(COLOR_WINDOWTEXT));
        break;
    case CheckMark::dimmed:
        tick(dc, box, GetSysColor(COLOR_GRAYTEXT));
        break;
    case CheckMark::partial: {
        const RECT square = {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        fill(dc, square, GetSysColor(COLOR_WINDOWTEXT));
        break;
    }
    case CheckMark::exclusion:
        line(dc, exclusionRed, 2, {box.left + 3, box.top + 3}, {box.right - 4, box.bottom - 4});
        line(dc, exclusionRed, 2, {box.right - 4, box.top + 3}, {box.left + 3, box.bottom - 4});
        break;
    default:
        break;
    }
}

} // namespace

int checkBoxStates(NSTCSTYLE kinds) noexcept
{
    if (!(kinds & anyCheckBoxes))
        return 0;
    int count = 3;
    for (NSTCSTYLE kind : {NSTCSTYLE(NSTCS_PARTIALCHECKBOXES), NSTCSTYLE(NSTCS_DIMMEDCHECKBOXES),
                           NSTCSTYLE(NSTCS_EXCLUSIONCHECKBOXES)})
        count += (kinds & kind) ? 1 : 0;
    return count;
}

CheckMark checkMarkOf(NSTCSTYLE kinds, int index) noexcept
{
    if (index <= 0 || index >= checkBoxStates(kinds))
        return CheckMark::none;
    if (index <= 2)
        return index == 1 ? CheckMark::clear : CheckMark::checked;
    int next = 3;
    const struct {
        NSTCSTYLE kind;
        CheckMark mark;
    } further[] = {{NSTCSTYLE(NSTCS_PARTIALCHECKBOXES), CheckMark::partial},
                   {NSTCSTYLE(NSTCS_DIMMEDCHECKBOXES), CheckMark::dimmed},
                   {NSTCSTYLE(NSTCS_EXCLUSIONCHECKBOXES), CheckMark::exclusion}};
    for (const auto& f : further) {
        if (!(kinds & f.kind))
            continue;
        if (next++ == index)
            return f.mark;
    }
    return CheckMark::none;
}

int nextCheckBoxState(NSTCSTYLE kinds, int current) noexcept
{
    const int count = checkBoxStates(kinds);
    if (count == 0 || current <= 0)
        return current;
    return current + 1 < count ? current + 1 : 1;
}

HIMAGELIST makeCheckBoxImages(NSTCSTYLE kinds) noexcept
{
    const int count = checkBoxStates(kinds);
    if (count == 0)
        return nullptr;
    HIMAGELIST list = ImageList_Create(boxSize, boxSize, ILC_COLOR24, count, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, boxSize * count, boxSize);
    ReleaseDC(nullptr, screen);
    if (list && dc && strip) {
        HGDIOBJ old = SelectObject(dc, strip);
        const RECT all = {0, 0, boxSize * count, boxSize};
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        for (int i = 1; i < count; ++i)
            drawMark(dc, boxSize * i, checkMarkOf(kinds, i));
        SelectObject(dc, old);
        ImageList_Add(list, strip, nullptr);
    } else if (list) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    if (dc)
        DeleteDC(dc);
    if (strip)
        DeleteObject(strip);
    return list;
}

} // namespace shelltree
