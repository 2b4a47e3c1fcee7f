// The focus after a shell command (see CommandFocus.h): a hook on the thread's window procedures
// sees the top-level window lose and regain the activation, and goes with the first return.
#include "view/CommandFocus.h"

namespace shelltree {
namespace {

struct FocusWait {
    HHOOK hook = nullptr;
    HWND focus = nullptr;  // the window that had the focus when the command began
    HWND root = nullptr;   // its top-level window
    bool left = false;     // the root lost the activation while `focus` had the focus
};
thread_local FocusWait wait;

void stopWaiting() noexcept
{
    if (wait.hook)
        UnhookWindowsHookEx(wait.hook);
    wait = FocusWait();
}

// Whether the focus is where activation puts it in `root`: on the root or a window that holds
// `focus`, not on a window the user chose since.
bool focusOnTheWay(HWND focus, HWND root) noexcept
{
    const HWND now = GetFocus();
    return !now || now == root || (now != focus && IsChild(now, focus));
}

LRESULT CALLBACK afterMessage(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    const HHOOK hook = wait.hook;
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message) {
        if (message->hwnd == wait.focus && message->message == WM_DESTROY) {
            stopWaiting();
        } else if (message->hwnd == wait.root && message->message == WM_ACTIVATE) {
            if (LOWORD(message->wParam) == WA_INACTIVE) {
                wait.left = wait.left || !GetFocus() || GetFocus() == wait.focus;
            } else if (wait.left) {
                const HWND focus = wait.focus, root = wait.root;
                stopWaiting();
                if (IsWindow(focus) && focusOnTheWay(focus, root))
                    SetFocus(focus);
            }
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

void returnFocusAfterCommand(HWND focus) noexcept
{
    stopWaiting();
    const HWND root = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    if (!root || root == focus)
        return;
    wait.hook = SetWindowsHookExW(WH_CALLWNDPROCRET, afterMessage, nullptr, GetCurrentThreadId());
    if (!wait.hook)
        return;
    wait.focus = focus;
    wait.root = root;
}

} // namespace shelltree
