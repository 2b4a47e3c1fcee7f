// The tooltip window of the rows' info tips.
#include "styles/InfoTip.h"

namespace shelltree {
namespace {

constexpr UINT_PTR toolId = 1;
constexpr int tipWidth = 400;    // shell tips come in several lines
constexpr int belowCursor = 20;  // the tip stands clear of the pointer

TTTOOLINFOW toolOf(HWND tree, LPCWSTR text) noexcept
{
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.hwnd = tree;
    tool.uId = toolId;
    tool.lpszText = const_cast<LPWSTR>(text);
    return tool;
}

UINT restTime() noexcept
{
    UINT time = 0;
    return SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &time, 0) && time ? time : 400;
}

} // namespace

void InfoTip::attach(HWND treeWindow) noexcept
{
    if (tip && tree == treeWindow)
        return;
    destroy();
    // The tip passes the mouse to the rows under it, as Windows' tips do: a click on it is the
    // row's, and a move over it reaches the tree, which takes the tip away on another row. A
    // layered window with WS_EX_TRANSPARENT is passed through by hit testing.
    tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, treeWindow, nullptr, nullptr, nullptr);
    if (!tip)
        return;
    tree = treeWindow;
    SetLayeredWindowAttributes(tip, 0, 255, LWA_ALPHA);
    TTTOOLINFOW tool = toolOf(tree, L"");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, tipWidth);
}

void InfoTip::destroy() noexcept
{
    if (tree)
        KillTimer(tree, restTimer);
    if (tip)
        DestroyWindow(tip);
    tip = nullptr;
    tree = nullptr;
    current = nullptr;
}

void InfoTip::moved(HTREEITEM row) noexcept
{
    if (!tip || row == current)
        return;
    current = row;
    hide();
    if (row)
        SetTimer(tree, restTimer, restTime(), nullptr);
    else
        KillTimer(tree, restTimer);
}

void InfoTip::show(const std::wstring& text, POINT screen) noexcept
{
    if (!tip || text.empty())
        return;
    try {
        shown = text;
    } catch (...) {
        return;
    }
    TTTOOLINFOW tool = toolOf(tree, shown.c_str());
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y + belowCursor));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void InfoTip::hide() noexcept
{
    if (!tip)
        return;
    TTTOOLINFOW tool = toolOf(tree, nullptr);
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

} // namespace shelltree
