// The windows of our tree control: the host window and the "SysTreeView32" inside it, their
// window procedures, and the messages they pass on to the host, the notifications, the
// drawing and the context menu. Each control owns one ControlWindows.
#pragma once
#include "host/Draw.h"
#include "host/Host.h"

namespace shelltree {

class ControlWindows {
public:
    // `owner` is the COM object that holds both; the windows keep it alive while they handle
    // a message.
    ControlWindows(IUnknown* owner, Host& host) noexcept : owner(owner), host(host) {}
    // Windows that outlive the control forget it first, so nothing reaches a half-destroyed object.
    ~ControlWindows();
    ControlWindows(const ControlWindows&) = delete;
    ControlWindows& operator=(const ControlWindows&) = delete;

    HRESULT create(HWND parent, const RECT& rect, NSTCSTYLE style) noexcept;

private:
    static LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static ControlWindows* of(HWND hwnd) noexcept;
    static void attach(HWND hwnd, ControlWindows* windows) noexcept;
    void detachTree() noexcept;
    LRESULT onHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT onTreeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT onKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    void onMiddleClick(HWND hwnd, LPARAM lParam);
    void onContextMenu(LPARAM lParam);
    void onDestroyed(HWND hwnd) noexcept;
    void holdTree() noexcept;
    class TreeMessage;

    IUnknown* owner;
    Host& host;
    Draw draw;
    bool holdsItself = false;  // the reference the control holds on itself while its window exists
    HWND heldTree = nullptr;   // the tree view, kept past the host's end until its message ends
};

} // namespace shelltree
