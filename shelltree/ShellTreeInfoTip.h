// Info tips of our own for the tree view's rows: Wine's tree view never asks for them. One
// tooltip window covers the tree; the mouse messages the tree gets are relayed to it, and it
// asks the tree (TTN_GETDISPINFOW) for the tip of the row under the mouse each time it shows.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace shelltree {

class InfoTip {
public:
    InfoTip() = default;
    ~InfoTip() { destroy(); }
    InfoTip(const InfoTip&) = delete;
    InfoTip& operator=(const InfoTip&) = delete;

    // Shows tips over `tree` from now on; nothing when already shown there.
    void attach(HWND tree) noexcept;
    void destroy() noexcept;
    bool attached() const noexcept { return tip != nullptr; }
    HWND window() const noexcept { return tip; }

    // A mouse message the tree got; a move onto another row takes the tip shown down, so that
    // the next one is asked for that row.
    void relay(const MSG& message) noexcept;
    // The row the tip being asked for belongs to.
    HTREEITEM row() const noexcept { return current; }

private:
    HWND tip = nullptr;
    HWND tree = nullptr;
    HTREEITEM current = nullptr;
};

} // namespace shelltree
