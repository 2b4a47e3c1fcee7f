// The menu a drop with the right mouse button shows over a file-system folder, with the
// shell's own words: "Copy here", "Move here", "Create shortcuts here" and "Cancel"; the item
// the keys would have chosen is the default (bold). And the shortcuts it may ask for.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace shelltree {

// The menu's items: those of `offered` (DROPEFFECT_COPY, _MOVE, _LINK), then Cancel; the
// default is the item of `byKeys`. The caller destroys it. Commands are the effects themselves.
HMENU makeDropMenu(DWORD offered, DWORD byKeys) noexcept;

// Shows the menu at `at` (screen) for `owner` and returns the effect chosen, DROPEFFECT_NONE
// for Cancel or when the menu was dismissed.
DWORD showDropMenu(HWND owner, POINT at, DWORD offered, DWORD byKeys) noexcept;

// Makes a shortcut in `folder` to each of `files`, named as the shell names one:
// "<name> - Shortcut.lnk", with " (2)", " (3)"... where that name is taken. S_OK when all were made.
HRESULT createShortcuts(const std::vector<std::wstring>& files, const std::wstring& folder) noexcept;

} // namespace shelltree
