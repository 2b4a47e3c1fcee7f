// The windows of our tree control (see ShellTreeWindows.h).
#include "ShellTreeWindows.h"
#include "ShellTreeContextMenu.h"
#include "ShellTreeNotifications.h"
#include <windowsx.h>

namespace shelltree {

// The tree-view class's own procedure, the same for every tree view; set by create.
WNDPROC Windows::treeViewProc = DefWindowProcW;

namespace {

const wchar_t hostClassName[] = L"SylvanetShellTreeHost";

HINSTANCE moduleInstance() noexcept
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
    return module;
}

bool registerHostClass(HINSTANCE instance) noexcept
{
    WNDCLASSEXW existing = {sizeof(existing)};
    if (GetClassInfoExW(instance, hostClassName, &existing))
        return true;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = hostClassName;
    return RegisterClassExW(&wc) != 0;
}

} // namespace

Windows::~Windows()
{
    HWND window = host.window();
    if (!window || !IsWindow(window))
        return;
    attach(window, nullptr);
    if (HWND tree = host.treeView()) {
        detachTree();
        TreeView_DeleteAllItems(tree);
        TreeView_SetImageList(tree, nullptr, TVSIL_STATE);
    }
}

HRESULT Windows::create(HWND parent, const RECT& rect, NSTCSTYLE style) noexcept
{
    const HINSTANCE instance = moduleInstance();
    if (!registerHostClass(instance))
        return HRESULT_FROM_WIN32(GetLastError());
    HWND window = CreateWindowExW(0, hostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  parent, nullptr, instance, nullptr);
    if (!window)
        return HRESULT_FROM_WIN32(GetLastError());
    attach(window, this);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProc));
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, window, reinterpret_cast<HMENU>(1), instance, nullptr);
    if (!tree) {
        const DWORD error = GetLastError();
        DestroyWindow(window);
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // A plain window-procedure swap: comctl32's subclassing costs a server call per message
    // under Wine, which multiplied by thousands of insertions dominated a large folder.
    attach(tree, this);
    treeViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Windows::treeProc)));
    SendMessageW(tree, CCM_SETVERSION, 6, 0);
    host.attach(window, tree, style);
    return S_OK;
}

// Where a window keeps the Windows it belongs to.
Windows* Windows::of(HWND hwnd) noexcept
{
    return reinterpret_cast<Windows*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void Windows::attach(HWND hwnd, Windows* windows) noexcept
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(windows));
}

LRESULT CALLBACK Windows::hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Windows* self = of(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    ComRef<IUnknown> keepAlive(self->owner);
    Model::Guard guard(self->host.model());
    try {
        return self->onHostMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Windows::onHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (Icons::isAnswer(msg)) {
        host.icons().onAnswer(static_cast<UINT>(wParam), lParam);
        return 0;
    }
    HWND tree = host.treeView();
    switch (msg) {
    case WM_NOTIFYFORMAT:
        return NFR_UNICODE;
    case WM_SIZE:
        if (tree)
            MoveWindow(tree, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (tree)
            SetFocus(tree);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || !tree || header->hwndFrom != tree)
            break;
        if (header->code == NM_CUSTOMDRAW)
            return draw.onCustomDraw(host, reinterpret_cast<NMTVCUSTOMDRAW*>(header));
        return notify(host, header);
    }
    case WM_CONTEXTMENU:
        if (!tree)
            break;
        onContextMenu(lParam);
        return 0;
    case WM_NCDESTROY:
        // The wrapper that subclasses us may keep WM_DESTROY; this one always comes.
        attach(hwnd, nullptr);
        host.release();
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The menu of the row under the mouse, or of the selection when it comes from the keyboard.
void Windows::onContextMenu(LPARAM lParam)
{
    HWND tree = host.treeView();
    POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    Node* node = nullptr;
    if (lParam == -1) {
        node = host.nodeOf(TreeView_GetSelection(tree));
        RECT rect = {};
        if (node && TreeView_GetItemRect(tree, node->handle, &rect, TRUE)) {
            screen = {rect.left, rect.bottom};
            ClientToScreen(tree, &screen);
        }
    } else {
        TVHITTESTINFO hit = {};
        hit.pt = screen;
        ScreenToClient(tree, &hit.pt);
        node = host.nodeOf(TreeView_HitTest(tree, &hit));
    }
    if (node)
        showContextMenu(host, node, screen);
}

LRESULT CALLBACK Windows::treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Windows* self = of(hwnd);
    if (self && msg == WM_DESTROY)
        self->host.dropStateImages();
    if (!self || msg == WM_NCDESTROY) {
        if (self)
            self->detachTree();
        return CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
    }
    ComRef<IUnknown> keepAlive(self->owner);
    Model::Guard guard(self->host.model());
    if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
        Icons::Painting painting(self->host.icons());
        return CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
    }
    bool handled = false;
    LRESULT result = 0;
    try {
        result = self->onTreeMessage(hwnd, msg, wParam, lParam, handled);
    } catch (...) {
        handled = false;
    }
    return handled ? result : CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
}

void Windows::detachTree() noexcept
{
    HWND tree = host.treeView();
    if (!tree)
        return;
    attach(tree, nullptr);
    if (GetWindowLongPtrW(tree, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Windows::treeProc))
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeViewProc));
}

LRESULT Windows::onTreeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    INameSpaceTreeControlEvents* events = host.events();
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // A failure answer from the sink keeps the key from the tree view.
        if (events && FAILED(events->OnKeyboardInput(msg, wParam, lParam)))
            handled = true;
        return 0;
    case WM_MOUSEMOVE:
        if (!host.isMouseInside()) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            host.setMouseInside(true);
        }
        return 0;
    case WM_MOUSELEAVE:
        host.setMouseInside(false);
        return 0;
    case WM_MBUTTONUP: {
        TVHITTESTINFO hit = {};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Node* node = host.nodeOf(TreeView_HitTest(hwnd, &hit));
        if (events && node)
            handled = events->OnItemClick(node->item.get(), hit.flags & NSTCEHT_ONITEM, NSTCECT_MBUTTON) == S_OK;
        return 0;
    }
    }
    return 0;
}

} // namespace shelltree
