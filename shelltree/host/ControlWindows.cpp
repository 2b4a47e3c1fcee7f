// The windows of our tree control (see ControlWindows.h).
#include "host/ControlWindows.h"
#include "base/ComObject.h"
#include "view/ContextMenu.h"
#include "view/ItemKeys.h"
#include "host/Notifications.h"
#include <windowsx.h>
#include <new>
#include <unordered_map>

namespace shelltree {

namespace {

// The class of the host window, named as Windows' own control names its window.
const wchar_t hostClassName[] = L"NamespaceTreeControl";
// Our data on both windows lives in a map of ours, where no client looks: a subclasser that
// keeps its old procedure in GWLP_USERDATA, as many do, never meets it. (A window property
// would do as well, but under Wine reading one costs a server call, on every message.)
struct WindowEntry {
    ControlWindows* owner = nullptr;
    // The tree view's procedure before ours, kept until the tree view goes: a client may
    // subclass it after us, so our procedure can stay in its chain after we let go.
    WNDPROC next = nullptr;
};
SRWLOCK entriesLock = SRWLOCK_INIT;

// Never destroyed: a window procedure may still run while the process ends. Null only when
// there was no memory for it; then no window is ever ours.
std::unordered_map<HWND, WindowEntry>* entries() noexcept
{
    static auto* map = new (std::nothrow) std::unordered_map<HWND, WindowEntry>();
    return map;
}

WindowEntry entryOf(HWND hwnd) noexcept
{
    auto* map = entries();
    if (!map)
        return {};
    AcquireSRWLockShared(&entriesLock);
    const auto found = map->find(hwnd);
    const WindowEntry entry = found == map->end() ? WindowEntry() : found->second;
    ReleaseSRWLockShared(&entriesLock);
    return entry;
}

bool setEntry(HWND hwnd, const WindowEntry& entry) noexcept
{
    auto* map = entries();
    if (!map)
        return false;
    bool stored = true;
    AcquireSRWLockExclusive(&entriesLock);
    try {
        (*map)[hwnd] = entry;
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    ReleaseSRWLockExclusive(&entriesLock);
    return stored;
}

void eraseEntry(HWND hwnd) noexcept
{
    auto* map = entries();
    if (!map)
        return;
    AcquireSRWLockExclusive(&entriesLock);
    map->erase(hwnd);
    ReleaseSRWLockExclusive(&entriesLock);
}

// The tree view's window styles that no control style decides; as Windows' control has them.
constexpr DWORD treeWindowStyles = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;

HINSTANCE moduleInstance() noexcept
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
    return module;
}

bool registerHostClass(HINSTANCE instance, WNDPROC procedure) noexcept
{
    WNDCLASSEXW existing = {sizeof(existing)};
    if (GetClassInfoExW(instance, hostClassName, &existing))
        return true;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = hostClassName;
    return RegisterClassExW(&wc) != 0;
}

// Marks the host while the tree view handles a key or a mouse message of the user's.
class UserInput {
public:
    UserInput(Host& host, UINT msg) noexcept
        : host(host),
          counted((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST))
    {
        host.activity().userInput += counted;
    }
    ~UserInput() { host.activity().userInput -= counted; }
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

private:
    Host& host;
    const int counted;
};

} // namespace

// Counts the tree view's messages; the end of the outermost deletes the rows held meanwhile and
// destroys a tree view whose host went meanwhile.
class ControlWindows::TreeMessage {
public:
    TreeMessage(ControlWindows& windows, HWND tree) noexcept : windows(windows), tree(tree)
    {
        ++windows.host.activity().treeMessages;
    }
    ~TreeMessage()
    {
        if (--windows.host.activity().treeMessages > 0)
            return;
        windows.host.deleteHeldRows();
        if (windows.heldTree == tree) {
            windows.heldTree = nullptr;
            DestroyWindow(tree);
        }
    }
    TreeMessage(const TreeMessage&) = delete;
    TreeMessage& operator=(const TreeMessage&) = delete;

private:
    ControlWindows& windows;
    HWND tree;
};

ControlWindows::~ControlWindows()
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

HRESULT ControlWindows::create(HWND parent, const RECT& rect, NSTCSTYLE style) noexcept
{
    if (!parent)
        return HRESULT_FROM_WIN32(ERROR_TLW_WITH_WSCHILD);
    if (!IsWindow(parent))
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    const HINSTANCE instance = moduleInstance();
    if (!registerHostClass(instance, hostProc))
        return HRESULT_FROM_WIN32(GetLastError());
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HWND window = CreateWindowExW(0, hostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  rect.left, rect.top, width, height, parent, nullptr, instance, this);
    if (!window)
        return HRESULT_FROM_WIN32(GetLastError());
    if (of(window) != this) {
        DestroyWindow(window);
        return E_OUTOFMEMORY;  // no room in the map of our windows
    }
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", treeWindowStyles, 0, 0, width, height, window,
                                reinterpret_cast<HMENU>(1), instance, nullptr);
    if (!tree) {
        const DWORD error = GetLastError();
        DestroyWindow(window);
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // A plain window-procedure swap: comctl32's subclassing costs a server call per message
    // under Wine, which multiplied by thousands of insertions dominated a large folder.
    const auto next = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tree, GWLP_WNDPROC));
    if (!setEntry(tree, {this, next})) {
        DestroyWindow(window);
        return E_OUTOFMEMORY;
    }
    SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWindows::treeProc));
    SendMessageW(tree, CCM_SETVERSION, 6, 0);
    host.attach(window, tree, next, style);
    // As Windows' control does, it holds itself while its window exists.
    owner->AddRef();
    holdsItself = true;
    return S_OK;
}

ControlWindows* ControlWindows::of(HWND hwnd) noexcept
{
    return entryOf(hwnd).owner;
}

void ControlWindows::attach(HWND hwnd, ControlWindows* windows) noexcept
{
    WindowEntry entry = entryOf(hwnd);
    entry.owner = windows;
    if (windows || entry.next)
        setEntry(hwnd, entry);
    else
        eraseEntry(hwnd);
}

LRESULT CALLBACK ControlWindows::hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        attach(hwnd, static_cast<ControlWindows*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    ControlWindows* self = of(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    ComRef<IUnknown> keepAlive(self->owner);
    Model::Guard guard(self->host.model());
    return guarded("the host window's procedure", LRESULT(0),
                   [&] { return self->onHostMessage(hwnd, msg, wParam, lParam); });
}

// One case a message, so that the procedure reads as the list of what the host window answers;
// each case is a line or two, or hands on to the part that owns the message.
LRESULT ControlWindows::onHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (host.live().onMessage(msg, wParam))
        return 0;
    if (Icons::isAnswer(msg)) {
        host.icons().onAnswer(static_cast<UINT>(wParam), lParam);
        return 0;
    }
    if (host.effects().onHostMessage(host, msg, lParam))
        return 0;
    HWND tree = host.treeView();
    switch (msg) {
    case WM_NOTIFYFORMAT:
        return NFR_UNICODE;
    case WM_SIZE:
        if (tree)
            host.effects().layout(host, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (tree)
            SetFocus(tree);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETREDRAW:
        // Redraw off on the control holds the tree view's painting, as a rebuild asks.
        if (tree)
            SendMessageW(tree, WM_SETREDRAW, wParam, 0);
        return 0;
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
    case WM_DESTROY:
        holdTree();
        break;
    case WM_NCDESTROY:
        // The wrapper that subclasses us may keep WM_DESTROY; this one always comes.
        onDestroyed(hwnd);
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ControlWindows::onDestroyed(HWND hwnd) noexcept
{
    attach(hwnd, nullptr);
    host.release();
    if (holdsItself) {
        holdsItself = false;
        owner->Release();  // the window procedure's own reference still holds the control
    }
}

// A handler inside a step of the tree view's own (a selection change) closed the window: the
// tree view, destroyed with its host now, would go on with its freed state. It leaves the host,
// hidden, and goes when its outermost message ends.
void ControlWindows::holdTree() noexcept
{
    HWND tree = host.treeView();
    if (!tree || host.activity().treeMessages == 0)
        return;
    host.dropStateImages();
    ShowWindow(tree, SW_HIDE);
    if (SetParent(tree, HWND_MESSAGE))
        heldTree = tree;
}

// The menu of the row under the mouse, or of the selection when it comes from the keyboard.
void ControlWindows::onContextMenu(LPARAM lParam)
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

LRESULT CALLBACK ControlWindows::treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const WindowEntry entry = entryOf(hwnd);
    ControlWindows* self = entry.owner;
    const WNDPROC next = entry.next ? entry.next : DefWindowProcW;
    if (self && msg == WM_DESTROY) {
        self->host.dropStateImages();
        self->host.drops().detach();  // OLE holds the drop target until it is revoked
    }
    if (msg == WM_NCDESTROY) {
        if (self)
            self->detachTree();
        eraseEntry(hwnd);
    }
    // A tree view held past its host's end is no longer ours to handle.
    if (!self || msg == WM_NCDESTROY || hwnd != self->host.treeView())
        return CallWindowProcW(next, hwnd, msg, wParam, lParam);
    ComRef<IUnknown> keepAlive(self->owner);
    Model::Guard guard(self->host.model());
    TreeMessage depth(*self, hwnd);
    DrawingHold::Message message(self->host.drawingHold());
    if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
        Icons::Painting painting(self->host.icons());
        const LRESULT painted = CallWindowProcW(next, hwnd, msg, wParam, lParam);
        self->host.effects().painted(self->host);
        return painted;
    }
    UserInput input(self->host, msg);
    bool handled = false;
    LRESULT result = 0;
    try {
        result = self->onTreeMessage(hwnd, msg, wParam, lParam, handled);
    } catch (...) {
        containedException("the tree view's window procedure");
        handled = false;  // the tree view's own procedure answers
    }
    return handled ? result : CallWindowProcW(next, hwnd, msg, wParam, lParam);
}

void ControlWindows::detachTree() noexcept
{
    HWND tree = host.treeView();
    if (!tree)
        return;
    attach(tree, nullptr);
    const WNDPROC next = entryOf(tree).next;
    if (next && GetWindowLongPtrW(tree, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ControlWindows::treeProc))
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
}

LRESULT ControlWindows::onTreeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    LRESULT ours = 0;
    if (host.effects().onTreeMessage(host, msg, wParam, lParam, ours)) {
        handled = true;
        return ours;
    }
    switch (msg) {
    case WM_SETREDRAW:
        handled = true;
        host.drawingHold().setRedraw(hwnd, wParam != 0);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return onKey(hwnd, msg, wParam, lParam, handled);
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
    case WM_MBUTTONUP:
        onMiddleClick(hwnd, lParam);
        return 0;
    }
    return 0;
}

LRESULT ControlWindows::onKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // A failure means the sink consumed the key; a success (S_OK, S_FALSE) lets the tree
    // have it, as Windows' control does.
    INameSpaceTreeControlEvents* events = host.events();
    if (events && FAILED(events->OnKeyboardInput(msg, wParam, lParam))) {
        handled = true;
        return 0;
    }
    if (host.effects().onKey(host, msg, wParam)) {
        handled = true;
        return 0;
    }
    if (msg == WM_KEYDOWN && onItemKey(host, static_cast<UINT>(wParam))) {
        handled = true;
        return 0;
    }
    // Windows' tree view leaves the system keys (Alt, F10, Alt+letter) to DefWindowProc,
    // which opens the menu bar; Wine's keeps them.
    if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_SYSCHAR) {
        handled = true;
        // Alt+- is the document window's: Windows hands it up to the MDI child the tree is in,
        // Wine's DefWindowProc keeps it.
        if (msg == WM_SYSCHAR && wParam == '-')
            for (HWND up = GetParent(hwnd); up && (GetWindowLongW(up, GWL_STYLE) & WS_CHILD); up = GetParent(up))
                if (GetWindowLongW(up, GWL_EXSTYLE) & WS_EX_MDICHILD)
                    return SendMessageW(up, msg, wParam, lParam);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return 0;
}

void ControlWindows::onMiddleClick(HWND hwnd, LPARAM lParam)
{
    TVHITTESTINFO hit = {};
    hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    Node* node = host.nodeOf(TreeView_HitTest(hwnd, &hit));
    // The answer is information: the tree view has the click whatever it is.
    INameSpaceTreeControlEvents* events = host.events();
    if (events && node)
        events->OnItemClick(node->item.get(), hit.flags & NSTCEHT_ONITEM, NSTCECT_MBUTTON);
}

} // namespace shelltree
