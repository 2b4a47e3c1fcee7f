// Info tips of our own for the tree view's rows: Wine's tree view never asks for them. When the
// mouse rests on a row (our timer on the tree, `restTimer`) the host asks for the row's tip and
// shows it here, in a tracking tooltip beside the mouse; it goes when the mouse moves to another
// row or leaves.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>

namespace shelltree {

class InfoTip {
public:
    static constexpr UINT_PTR restTimer = 0x5354;  // on the tree; the tree view's own are small
    InfoTip() = default;
    ~InfoTip() { destroy(); }
    InfoTip(const InfoTip&) = delete;
    InfoTip& operator=(const InfoTip&) = delete;

    // Shows tips over `tree` from now on; nothing when already shown there.
    void attach(HWND tree) noexcept;
    void destroy() noexcept;
    bool attached() const noexcept { return tip != nullptr; }
    HWND window() const noexcept { return tip; }

    // The mouse moved over `row` (null: over none); on another row the tip shown goes, and
    // the rest timer starts again.
    void moved(HTREEITEM row) noexcept;
    // Shows `text` below the mouse at `screen`; an empty text shows nothing.
    void show(const std::wstring& text, POINT screen) noexcept;
    void hide() noexcept;
    HTREEITEM row() const noexcept { return current; }

private:
    HWND tip = nullptr;
    HWND tree = nullptr;
    HTREEITEM current = nullptr;
    std::wstring shown;  // the tooltip reads the text from here
};

} // namespace shelltree
