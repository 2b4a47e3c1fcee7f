// The tooltip window of the rows' info tips.
#include "ShellTreeInfoTip.h"
#include <windowsx.h>

namespace shelltree {
namespace {

constexpr UINT_PTR toolId = 1;
constexpr int tipWidth = 400;  // shell tips come in several lines

TTTOOLINFOW toolOf(HWND tree) noexcept
{
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRANSPARENT;
    tool.hwnd = tree;
    tool.uId = toolId;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    GetClientRect(tree, &tool.rect);
    return tool;
}

} // namespace

void InfoTip::attach(HWND treeWindow) noexcept
{
    if (tip && tree == treeWindow)
        return;
    destroy();
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, treeWindow, nullptr,
                          nullptr, nullptr);
    if (!tip)
        return;
    tree = treeWindow;
    TTTOOLINFOW tool = toolOf(tree);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, tipWidth);
}

void InfoTip::destroy() noexcept
{
    if (tip)
        DestroyWindow(tip);
    tip = nullptr;
    tree = nullptr;
    current = nullptr;
}

void InfoTip::relay(const MSG& message) noexcept
{
    if (!tip)
        return;
    if (message.message == WM_MOUSEMOVE) {
        TVHITTESTINFO hit = {};
        hit.pt = {GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        HTREEITEM row = TreeView_HitTest(tree, &hit);
        if (!(hit.flags & TVHT_ONITEM))
            row = nullptr;
        if (row != current) {
            current = row;
            SendMessageW(tip, TTM_POP, 0, 0);
            // The tool follows the tree's size, which may have changed since it was added.
            TTTOOLINFOW tool = toolOf(tree);
            SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    MSG copy = message;
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
}

} // namespace shelltree
