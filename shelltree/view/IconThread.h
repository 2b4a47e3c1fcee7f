// Icons of shell items, looked up on a thread of their own. Extracting an icon can take long
// (a program's own icon, a folder's custom icon, a drive that answers slowly, and under Wine
// every icon the system image list does not hold yet); the tree shows a stand-in meanwhile
// and takes the item's own icon when the answer arrives as a posted message.
#pragma once
#include <windows.h>
#include <shlobj.h>

namespace shelltree {

// The message an answer arrives with: wParam is the request's ticket, lParam holds the
// normal icon in its low word and the open icon in its high word, indices into the system's
// small image list, noIcon where the shell gave none.
UINT iconMessage() noexcept;
constexpr WORD noIcon = 0xFFFF;

// The item's icon in the system's small image list (with SHGFI_OPENICON in `extra`, its open
// icon), or -1 when the shell gives none. May take long; made for any thread.
int systemIcon(PCIDLIST_ABSOLUTE list, UINT extra = 0) noexcept;

// Queues a lookup of the icons of the item `list` names for `window`; the list is copied.
// Returns the request's ticket, or 0 when it cannot be queued: the caller then looks the
// icon up itself.
UINT requestIcon(HWND window, PCIDLIST_ABSOLUTE list, bool folder) noexcept;

// Starts the icon thread and has it load the system image list, which takes a while, so that
// the application builds its windows meanwhile.
void prepareIcons() noexcept;

// Held by each control that may ask for icons: the icon thread ends once no control holds it
// and no request waits, and a later request starts it again.
void holdIcons() noexcept;
void releaseIcons() noexcept;
// The icon thread's id, 0 while none runs (for tests).
DWORD iconThreadId() noexcept;

// Drops the requests made for `window` that have not been looked up yet.
void forgetIcons(HWND window) noexcept;

// The number of answers our controls still wait for, over all of them.
void iconsAwaited(LONG change) noexcept;
LONG iconsAwaited() noexcept;

} // namespace shelltree
