// The pieces our tree control draws and decides itself for the styles Wine's tree view lacks:
// the check-box kinds, the row buttons, sideways scrolling and the "Empty" line, each on a
// plain tree view or a bitmap.
#include "ShellTreeFixtures.h"
#include "styles/CheckBoxes.h"
#include "styles/EmptyText.h"
#include "styles/FileTip.h"
#include "styles/RowButtons.h"
#include "styles/SideScroll.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <shlwapi.h>

using namespace shelltree;

namespace {

// Tries the parts one at a time, without creating the tree control that uses them. Check-box
// images are drawn into a small bitmap and judged by counting kinds of pixel, so the tests pin
// their look without fixing every pixel. Button places, hit tests and scroll offsets are
// calculations fed from tables; sideways scrolling and the Empty line are also tried on a real
// tree view in a parent window, and file tips on real shell items. No state passes between the
// tests: each builds what it needs.
constexpr NSTCSTYLE allKinds = NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_DIMMEDCHECKBOXES |
                               NSTCS_EXCLUSIONCHECKBOXES;

// Counts of the kinds of pixel in one image of a list.
struct Pixels {
    // A pixel can count in more than one field or in none: an inner pixel is also a dark one,
    // while a white pixel, with all channels at 255, counts nowhere.
    int red = 0;     // strongly red: the exclusion cross
    int dark = 0;    // near black: ticks, frames, the partial square
    int grey = 0;    // mid grey: the dimmed box
    int inner = 0;   // dark pixels in the middle 5x5 of the box: a partial square or a tick
};

// Draws the image at the origin of a 16x16 memory bitmap and sorts each pixel by its colour
// channels. The list stays the caller's; only the drawing objects made here are freed.
Pixels pixelsOf(HIMAGELIST list, int index)
{
    Pixels p;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap has to match the screen, not dc: a new memory DC holds a monochrome bitmap, and
    // one compatible with that could show neither red nor grey.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            const bool dark = r < 60 && g < 60 && b < 60;
            p.red += r > 150 && g < 60 && b < 60;
            p.dark += dark;
            // Grey needs three equal channels between 91 and 199, so 128,128,128 counts but a
            // tinted pixel or white does not.
            p.grey += r > 90 && r < 200 && r == g && g == b;
            p.inner += dark && x >= 5 && x <= 9 && y >= 5 && y <= 9;
        }
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p;
}

HTREEITEM insertRow(HWND tree, TVINSERTSTRUCTW& insert)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

} // namespace

TEST(ShellTreeCheckBoxes, EachKindHasItsImageAndAClickCyclesThroughAll)
{
    struct Case {
        NSTCSTYLE kinds;
        std::vector<CheckMark> marks;  // images 1.. of the list
    };
    const Case cases[] = {
        {NSTCS_CHECKBOXES, {CheckMark::clear, CheckMark::checked}},
        {NSTCS_PARTIALCHECKBOXES, {CheckMark::clear, CheckMark::checked, CheckMark::partial}},
        {NSTCS_DIMMEDCHECKBOXES, {CheckMark::clear, CheckMark::checked, CheckMark::dimmed}},
        {NSTCS_EXCLUSIONCHECKBOXES, {CheckMark::clear, CheckMark::checked, CheckMark::exclusion}},
        {allKinds, {CheckMark::clear, CheckMark::checked, CheckMark::partial, CheckMark::dimmed, CheckMark::exclusion}},
    };
    for (const Case& c : cases) {
        // The extra one is image 0, the blank for items without a box. Plain check boxes thus give
        // 3, and all kinds together give 6.
        const int count = static_cast<int>(c.marks.size()) + 1;
        EXPECT_EQ(count, checkBoxStates(c.kinds)) << std::hex << c.kinds;
        for (int i = 1; i < count; ++i) {
            EXPECT_EQ(c.marks[i - 1], checkMarkOf(c.kinds, i)) << std::hex << c.kinds << " image " << i;
            // After the last image the cycle returns to 1, not to 0, so clicking cannot take a box
            // away. With plain check boxes, 1 goes to 2 and 2 back to 1.
            EXPECT_EQ(i + 1 < count ? i + 1 : 1, nextCheckBoxState(c.kinds, i)) << std::hex << c.kinds << " from " << i;
        }
        EXPECT_EQ(0, nextCheckBoxState(c.kinds, 0)) << "an item without a box keeps none";
        HIMAGELIST list = makeCheckBoxImages(c.kinds);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(count, ImageList_GetImageCount(list));
        // The caller owns the list that makeCheckBoxImages returns.
        ImageList_Destroy(list);
    }
    // A style without any of the check-box kinds gives no states and no list, so callers must be
    // ready for null.
    EXPECT_EQ(0, checkBoxStates(NSTCS_HASLINES));
    EXPECT_EQ(nullptr, makeCheckBoxImages(NSTCS_HASLINES));
}

TEST(ShellTreeCheckBoxes, TheKindsLookAsOnWindows)
{
    HIMAGELIST list = makeCheckBoxImages(allKinds);
    ASSERT_NE(nullptr, list);
    // The indexes follow the order of marks for allKinds in the test above; with fewer kinds, the
    // later images would move down.
    const Pixels blank = pixelsOf(list, 0), clear = pixelsOf(list, 1), checked = pixelsOf(list, 2),
                 partial = pixelsOf(list, 3), dimmed = pixelsOf(list, 4), exclusion = pixelsOf(list, 5);
    ImageList_Destroy(list);
    EXPECT_EQ(0, blank.dark + blank.red) << "image 0 shows nothing";
    EXPECT_GT(clear.dark, 30) << "a clear box has its frame";
    EXPECT_EQ(0, clear.inner) << "and nothing inside";
    EXPECT_GT(checked.inner, 0) << "a checked box has its tick";
    // The middle runs from 5 to 9 in both directions, which is 5 times 5 pixels, so 25 means that
    // every one of them is dark.
    EXPECT_EQ(25, partial.inner) << "a partial box is filled in its middle";
    EXPECT_GT(exclusion.red, 10) << "an exclusion box holds a red cross";
    EXPECT_EQ(0, checked.red + partial.red + dimmed.red) << "only the exclusion box is red";
    EXPECT_EQ(0, dimmed.dark) << "a dimmed box is drawn in grey only";
    EXPECT_GT(dimmed.grey, 30);
}

// The buttons cover their end of the row without gaps: a row full of black "text" drawn over
// by the buttons shows no black from the leftmost button to the row's end, top to bottom.
TEST(ShellTreeRowButtons, LeaveNoGapThroughWhichTheRowShows)
{
    const RECT row = {0, 0, 200, 18};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, row.right, row.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (const bool folder : {true, false}) {
        FillRect(dc, &row, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        drawRowButtons(dc, row, anyRowButtons, folder, RowButton::none);
        int left = row.right;
        for (RowButton b : {RowButton::tab, RowButton::remove, RowButton::refresh}) {
            const RECT r = rowButtonRect(b, row, anyRowButtons, folder);
            if (!IsRectEmpty(&r))
                left = std::min(left, static_cast<int>(r.left));
        }
        int black = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = left; x < row.right; ++x)
                black += GetPixel(dc, x, y) == RGB(0, 0, 0);
        EXPECT_EQ(0, black) << (folder ? "folder" : "file") << ": the row shows around the buttons";
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(ShellTreeRowButtons, StandAtTheRightEndAndAreHitWhereDrawn)
{
    const RECT row = {0, 20, 300, 38};
    struct Case {
        NSTCSTYLE style;
        bool folder;
        // The buttons expected on the row, starting at its right edge. The tab button needs a
        // folder; on other items the next button takes its place.
        std::vector<RowButton> fromRight;
    };
    const Case cases[] = {
        {0, true, {}},
        {NSTCSTYLE(NSTCS_SHOWTABSBUTTON), true, {RowButton::tab}},
        {NSTCSTYLE(NSTCS_SHOWTABSBUTTON), false, {}},
        {NSTCS_SHOWDELETEBUTTON, false, {RowButton::remove}},
        {NSTCSTYLE(NSTCS_SHOWREFRESHBUTTON), false, {RowButton::refresh}},
        {anyRowButtons, true, {RowButton::tab, RowButton::remove, RowButton::refresh}},
        {anyRowButtons, false, {RowButton::remove, RowButton::refresh}},
    };
    for (const Case& c : cases) {
        // Holds the left edge of the button before, or the row's end at first. Each button must
        // end short of it, which proves both the order and that no two overlap.
        int right = row.right;
        for (RowButton b : c.fromRight) {
            const RECT r = rowButtonRect(b, row, c.style, c.folder);
            EXPECT_LT(r.right, right) << "style " << std::hex << c.style;
            EXPECT_TRUE(r.top >= row.top && r.bottom <= row.bottom);
            // The centre of the drawn rectangle must hit the same button, which ties drawing and
            // hit testing to one layout.
            EXPECT_EQ(b, rowButtonAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, row, c.style, c.folder));
            right = r.left;
        }
        EXPECT_EQ(RowButton::none, rowButtonAt({10, 29}, row, c.style, c.folder)) << "the label is no button";
        if (c.fromRight.empty()) {
            // Where a rightmost button would stand, 8 pixels from the end, a row without buttons
            // must report none.
            EXPECT_EQ(RowButton::none, rowButtonAt({row.right - 8, 29}, row, c.style, c.folder));
        }
    }
    EXPECT_EQ(NSTCEHT_ONITEMTABBUTTON, rowButtonHit(RowButton::tab));
    EXPECT_EQ(NSTCEHT_ONITEMRIGHT, rowButtonHit(RowButton::remove));
    EXPECT_EQ(NSTCEHT_ONITEMRIGHT, rowButtonHit(RowButton::refresh));
}

TEST(ShellTreeSideScroll, MovesAsLittleAsShowsTheLabel)
{
    struct Case {
        int left, right, offset, visible, expected;
    };
    // The margin is 4 pixels. In the second case 140 + 4 - 100 gives 44, in the third 30 - 4 gives
    // 26. In the fourth, showing the right edge would need 304 and hide the start, so 20 - 4 wins.
    // In the last, 2 - 4 is below zero and becomes 0.
    const Case cases[] = {
        {10, 90, 0, 100, 0},     // in view
        {50, 140, 0, 100, 44},   // past the right edge: just enough, with the margin
        {30, 60, 44, 100, 26},   // left of the view: back to its start
        {20, 400, 0, 100, 16},   // wider than the view: its start
        {2, 40, 50, 100, 0},     // never before the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, offsetToShow(c.left, c.right, c.offset, c.visible))
            << c.left << ".." << c.right << " from " << c.offset;
}

TEST(ShellTreeSideScroll, ShiftsTheTreeViewInsideItsHost)
{
    ParentWindow parent;
    RECT area = {};
    GetClientRect(parent.get(), &area);
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_NOHSCROLL, 0, 0, 120,
                                area.bottom, parent.get(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, tree);
    // The 136 pixels include the parent's frame, so the client area is read again and the tree
    // view is fitted to it.
    SetWindowPos(parent.get(), nullptr, 0, 0, 136, 300, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(parent.get(), &area);
    MoveWindow(tree, 0, 0, area.right, area.bottom, TRUE);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(L"short");
    HTREEITEM narrow = insertRow(tree, insert);
    // Adds a second "short" row at the root, then makes it the parent of the next row, which gives
    // the wide label its indent.
    insert.hParent = insertRow(tree, insert);
    insert.item.pszText = const_cast<LPWSTR>(L"A label much wider than the window it stands in");
    HTREEITEM wide = insertRow(tree, insert);
    // A row under a collapsed parent has no rectangle to measure, so the parent is opened before
    // scrolling to its child.
    TreeView_Expand(tree, insert.hParent, TVE_EXPAND);

    UpdateWindow(tree);
    SideScroll scroll;
    scroll.show(tree, narrow);
    EXPECT_EQ(0, scroll.offset());
    scroll.show(tree, wide);
    RECT label = {}, placed = {};
    TreeView_GetItemRect(tree, wide, &label, TRUE);
    GetWindowRect(tree, &placed);
    MapWindowPoints(nullptr, parent.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_GT(scroll.offset(), 0);
    // The tree view grows by as much as it moves: its left edge goes out of the host while its
    // right edge stays, so no gap opens on the right.
    EXPECT_EQ(-scroll.offset(), placed.left) << "the tree view moves left by the offset";
    EXPECT_EQ(area.right, placed.right) << "its right edge stays at the host's";
    // The label's rectangle is in the tree view's own coordinates, so taking off the offset gives
    // its place in the host. That is the 4 pixel margin.
    EXPECT_EQ(4, label.left - scroll.offset()) << "the wide, indented label starts near the left edge";
    scroll.reset(tree);
    GetWindowRect(tree, &placed);
    MapWindowPoints(nullptr, parent.get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(0, placed.left);
    EXPECT_EQ(area.right, placed.right);
}

TEST(ShellTreeEmptyText, TheEmptyLineStandsForNoItem)
{
    ParentWindow parent;
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent.get(),
                                nullptr, nullptr, nullptr);
    // With this style a tree view gives each new row state image 1, so the zero checked at the end
    // must come from insertEmptyRow.
    SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(L"folder");
    // A nonzero value on the folder sets it apart from the line, whose lParam must be 0.
    insert.item.lParam = 7;
    HTREEITEM folder = insertRow(tree, insert);
    HTREEITEM line = insertEmptyRow(tree, folder);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(line, TreeView_GetChild(tree, folder));
    wchar_t text[32] = L"";
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
    item.hItem = line;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(L"Empty", text);
    EXPECT_EQ(0, item.lParam);
    EXPECT_EQ(0u, TreeView_GetItemState(tree, line, TVIS_STATEIMAGEMASK)) << "it has no check box";
}

TEST(ShellTreeFileTip, GivesTypeSizeAndDateAsWindowsShellDoes)
{
    TempTree files;
    const std::wstring path = files.add(L"notes.txt");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "12345", 5, &written, nullptr);
    CloseHandle(file);
    files.add(L"folder\\");

    const std::wstring tip = fileTip(files.item(L"notes.txt").get());
    EXPECT_EQ(0u, tip.find(L"Type: ")) << Narrow(tip);
    EXPECT_NE(std::wstring::npos, tip.find(L"\r\nSize: 5 bytes")) << Narrow(tip);
    EXPECT_NE(std::wstring::npos, tip.find(L"\r\nDate modified: ")) << Narrow(tip);
    const std::wstring folderTip = fileTip(files.item(L"folder").get());
    EXPECT_EQ(0u, folderTip.find(L"Type: ")) << Narrow(folderTip);
    EXPECT_EQ(std::wstring::npos, folderTip.find(L"Size:")) << "a folder's tip has no size";

    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer));
    ComRef<IShellItem> virtualItem;
    ASSERT_EQ(S_OK, SHCreateItemFromIDList(computer, IID_PPV_ARGS(virtualItem.put())));
    ILFree(computer);
    EXPECT_EQ(L"", fileTip(virtualItem.get())) << "an item without a file-system path has no such tip";
    EXPECT_EQ(L"", fileTip(nullptr));
}

// A drive's tip is its free space and total size, each as StrFormatByteSizeW writes it, in
// place of a type and a date.
TEST(ShellTreeFileTip, ADrivesTipGivesItsFreeSpaceAndTotalSize)
{
    for (const wchar_t* root : {L"C:\\", L"Z:\\"}) {
        ComRef<IShellItem> drive;
        ASSERT_EQ(S_OK, SHCreateItemFromParsingName(root, nullptr, IID_PPV_ARGS(drive.put())));
        ULARGE_INTEGER available = {}, total = {}, free = {};
        ASSERT_TRUE(GetDiskFreeSpaceExW(root, &available, &total, &free));
        wchar_t size[32] = L"";
        StrFormatByteSizeW(static_cast<LONGLONG>(total.QuadPart), size, ARRAYSIZE(size));
        const std::wstring tip = fileTip(drive.get());
        EXPECT_EQ(0u, tip.find(L"Free space: ")) << Narrow(tip);
        const size_t line = tip.find(L"\r\nTotal size: ");
        ASSERT_NE(std::wstring::npos, line) << Narrow(tip);
        EXPECT_EQ(std::wstring(size), tip.substr(line + 14)) << Narrow(tip);
        EXPECT_EQ(std::wstring::npos, tip.find(L"Type:")) << Narrow(tip);
    }
}
