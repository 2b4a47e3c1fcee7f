// The namespace tree control's windows: the host window, the tree view inside it, the
// styles they show, and the tree view's notifications turned into calls on the sink.
#include "ShellTreeControl.h"
#include "ShellTreeIcons.h"
#include <shlwapi.h>
#include <windowsx.h>
#include <new>
#include <unordered_set>

namespace shelltree {

// The tree-view class's own procedure, the same for every tree view; set by Initialize.
WNDPROC Control::treeViewProc = DefWindowProcW;

namespace {

const wchar_t hostClassName[] = L"SylvanetShellTreeHost";
// Menu commands start at 1 because TrackPopupMenuEx answers 0 when the menu is dismissed. The menu
// handler counts its commands from 0, so showContextMenu subtracts this value: id 5 is the
// handler's command 4.
constexpr UINT firstMenuCommand = 1;
constexpr UINT lastMenuCommand = 0x7FFF;

// Finds the module from the address of this very function, so the window class is registered under
// the module that holds hostProc even when that is a DLL and not the program. The reference count
// is left alone, so nobody has to free the handle.
HINSTANCE moduleInstance() noexcept
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
    return module;
}

// The system's generic folder or document icon, shown until an item is first drawn.
int placeholderIcon(bool folder) noexcept
{
    // One cached index for files and one for folders; -1 means not asked yet.
    // SHGFI_USEFILEATTRIBUTES makes the shell answer from the attributes alone, so neither
    // "folder" nor "file" has to exist on disk.
    static int icons[2] = {-1, -1};
    int& icon = icons[folder ? 1 : 0];
    if (icon < 0) {
        SHFILEINFOW file = {};
        SHGetFileInfoW(folder ? L"folder" : L"file", folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &file,
                       sizeof(file), SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        icon = file.iIcon;
    }
    return icon;
}

// Microseconds since some fixed moment.
LONGLONG microseconds() noexcept
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the remainder are scaled apart, because the counter times 1000000 could
    // overflow 64 bits. With a frequency of 10000000 and a counter of 25000003, the seconds give 2
    // * 1000000 and the remainder 5000003 gives 500000, in all 2500000.
    return now.QuadPart / frequency * 1000000 + now.QuadPart % frequency * 1000000 / frequency;
}

// Icon lookups one paint may make itself before it leaves the rest to the icon thread.
constexpr LONGLONG iconBudget = 4000;

// The kinds of file (extensions) whose icon this process has had looked up: the system image
// list holds it since, so the next file of the kind is answered at once. The first file of a
// kind may need its icon extracted, which can take long.
SRWLOCK kindsLock = SRWLOCK_INIT;
// Read and written under kindsLock. The keys are what kindOf makes: the extension in lower case
// with its dot.
std::unordered_set<std::wstring> kindsLookedUp;

// PathFindExtensionW points at the last extension's dot, or at the end of the name when there is
// none. "Report.TXT" becomes ".txt", and names without an extension share the empty kind. Lower
// case makes the lookup blind to case.
std::wstring kindOf(const WIN32_FIND_DATAW& data)
{
    std::wstring kind = PathFindExtensionW(data.cFileName);
    CharLowerBuffW(&kind[0], static_cast<DWORD>(kind.size()));
    return kind;
}

// The key is built before the lock is taken, so a failed allocation cannot leave the lock held.
// Failure answers false, which merely sends the icon to the icon thread.
bool kindLookedUp(const WIN32_FIND_DATAW& data) noexcept
{
    try {
        const std::wstring kind = kindOf(data);
        AcquireSRWLockShared(&kindsLock);
        const bool known = kindsLookedUp.count(kind) != 0;
        ReleaseSRWLockShared(&kindsLock);
        return known;
    } catch (...) {
        return false;
    }
}

// Called from onIcon once a file's icon has been answered. The inner try is there so that a
// failing insert still reaches the release of the lock; the entry is then lost and a later file of
// the kind goes to the icon thread again.
void kindIsLookedUp(const WIN32_FIND_DATAW& data) noexcept
{
    try {
        const std::wstring kind = kindOf(data);
        AcquireSRWLockExclusive(&kindsLock);
        try {
            kindsLookedUp.insert(kind);
        } catch (...) {
        }
        ReleaseSRWLockExclusive(&kindsLock);
    } catch (...) {
    }
}

// The file-system data of the item's own ID, when it has any.
bool fileDataOf(Item* item, WIN32_FIND_DATAW& data) noexcept
{
    // An empty child ID, the desktop's own, names nothing inside a parent folder, so it is ruled
    // out before the shell is asked. The answer comes from data packed in the ID list; `data`
    // counts only when this returns true.
    return !ILIsEmpty(item->childId()) &&
           SUCCEEDED(SHGetDataFromIDListW(item->parentFolder(), item->childId(), SHGDFIL_FINDDATA, &data,
                                          sizeof(data)));
}

// The class outlives a single control, so a later control finds it registered and succeeds at
// once. Its procedure is DefWindowProcW, which takes the messages of creation; Initialize puts
// hostProc in place once the window can lead back to its control.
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

// Tree-view styles that follow a control style, and whether they follow it inverted.
struct StyleLink {
    NSTCSTYLE control;
    // A window style bit in the first table, an extended tree-view style bit in the second; the
    // two number spaces must not be mixed in one table.
    DWORD window;
    bool inverted;
};
// Inverted rows pair a style that allows something with a bit that forbids it, or the other way
// round: NSTCS_HORIZONTALSCROLL being absent is what turns TVS_NOHSCROLL on.
const StyleLink windowStyles[] = {
    {NSTCS_HASEXPANDOS, TVS_HASBUTTONS, false},
    {NSTCS_HASLINES, TVS_HASLINES, false},
    {NSTCS_SINGLECLICKEXPAND, TVS_SINGLEEXPAND, false},
    {NSTCS_FULLROWSELECT, TVS_FULLROWSELECT, false},
    {NSTCS_HORIZONTALSCROLL, TVS_NOHSCROLL, true},
    {NSTCS_ROOTHASEXPANDO, TVS_LINESATROOT, false},
    {NSTCS_SHOWSELECTIONALWAYS, TVS_SHOWSELALWAYS, false},
    {NSTCS_NOINFOTIP, TVS_INFOTIP, true},
    {NSTCS_EVENHEIGHT, TVS_NONEVENHEIGHT, true},
    {NSTCS_DISABLEDRAGDROP, TVS_DISABLEDRAGDROP, false},
    {NSTCS_BORDER, WS_BORDER, false},
    {NSTCS_NOEDITLABELS, TVS_EDITLABELS, true},
    {NSTCS_TABSTOP, WS_TABSTOP, false},
};
// These go to the tree view by TVM_SETEXTENDEDSTYLE and not through GWL_STYLE, so they are
// gathered into their own pair of masks.
const StyleLink extendedStyles[] = {
    {NSTCS_RICHTOOLTIP, TVS_EX_RICHTOOLTIP, false},
    {NSTCS_AUTOHSCROLL, TVS_EX_AUTOHSCROLL, false},
    {NSTCS_FADEINOUTEXPANDOS, TVS_EX_FADEINOUTEXPANDOS, false},
    {NSTCS_PARTIALCHECKBOXES, TVS_EX_PARTIALCHECKBOXES, false},
    {NSTCS_EXCLUSIONCHECKBOXES, TVS_EX_EXCLUSIONCHECKBOXES, false},
    {NSTCS_DIMMEDCHECKBOXES, TVS_EX_DIMMEDCHECKBOXES, false},
    {NSTCS_NOINDENTCHECKS, TVS_EX_NOINDENTSTATE, false},
};
// Any of these kinds needs TVS_CHECKBOXES on the window. NSTCS_NOINDENTCHECKS is left out since it
// says where boxes stand, not that there are any.
constexpr NSTCSTYLE anyCheckBoxes =
    NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES | NSTCS_DIMMEDCHECKBOXES;

// Both masks are added to, not reset, so the caller can put its own bits in first, as applyStyles
// does with TVS_CHECKBOXES. A bit in `managed` but not in `wanted` is one to be turned off.
template <size_t N>
void styleBits(const StyleLink (&links)[N], NSTCSTYLE style, DWORD& managed, DWORD& wanted) noexcept
{
    for (const StyleLink& link : links) {
        managed |= link.window;
        // The comparison works as an exclusive or. For NSTCS_NOEDITLABELS, which is inverted, a
        // set flag gives true != true, so TVS_EDITLABELS stays out; a clear flag gives false !=
        // true, so it goes in.
        if (((style & link.control) != 0) != link.inverted)
            wanted |= link.window;
    }
}

} // namespace

// ---- Creation ------------------------------------------------------------------------------

IFACEMETHODIMP Control::Initialize(HWND hwndParent, RECT* prc, NSTCSTYLE nsctsFlags)
{
    // Builds the host window, then the tree view in it, then hooks both and applies the styles. A
    // set `host` marks a control already initialized, and a second call changes nothing.
    if (host)
        return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    if (!hwndParent || !IsWindow(hwndParent))
        return E_INVALIDARG;
    const HINSTANCE instance = moduleInstance();
    if (!registerHostClass(instance))
        return HRESULT_FROM_WIN32(GetLastError());
    // A null rectangle gives windows of no size; the tree view gets its size later from the host's
    // WM_SIZE.
    RECT rect = prc ? *prc : RECT{};
    HWND window = CreateWindowExW(0, hostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  hwndParent, nullptr, instance, nullptr);
    if (!window)
        return HRESULT_FROM_WIN32(GetLastError());
    // The control's pointer is stored before the procedure is swapped, so hostProc finds its
    // control from the first message it gets.
    host = window;
    SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProc));
    HWND treeWindow = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top, window,
                                      reinterpret_cast<HMENU>(1), instance, nullptr);
    // The error is read before DestroyWindow, which may overwrite it. A code of 0 must become
    // E_FAIL, because HRESULT_FROM_WIN32(0) would be S_OK. Destroying the host sends WM_NCDESTROY
    // through hostProc, which undoes what was set up so far.
    if (!treeWindow) {
        const DWORD error = GetLastError();
        DestroyWindow(window);
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    tree = treeWindow;
    // A plain window-procedure swap: comctl32's subclassing costs a server call per message
    // under Wine, which multiplied by thousands of insertions dominated a large folder.
    SetWindowLongPtrW(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    treeViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::treeProc)));
    SendMessageW(tree, CCM_SETVERSION, 6, 0);
    // This is the system image list, which the whole process shares and which must not be
    // destroyed here. The icon indexes from SHGetFileInfoW and SHMapPIDLToSystemImageListIndex are
    // positions in it, so no other list would fit them.
    if (Shell_GetImageLists(nullptr, &images))
        TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    // The styles must be stored first, as applyStyles reads them from the member.
    style = nsctsFlags;
    applyStyles();
    return S_OK;
}

// Works out every style bit afresh from `style` and `mouseInside`, so it can be called again
// whenever either changes; the mouse entering or leaving does so when the expandos fade.
void Control::applyStyles() noexcept
{
    if (!tree)
        return;
    DWORD managed = TVS_CHECKBOXES, wanted = (style & anyCheckBoxes) ? TVS_CHECKBOXES : 0;
    styleBits(windowStyles, style, managed, wanted);
    DWORD exManaged = 0, exWanted = 0;
    styleBits(extendedStyles, style, exManaged, exWanted);
    // Where the tree view has no extended styles (Wine's), we give two of them their effect:
    // fading expandos show only while the mouse is over the tree; auto scrolling has no bar.
    if ((style & NSTCS_FADEINOUTEXPANDOS) && !mouseInside)
        wanted &= ~static_cast<DWORD>(TVS_HASBUTTONS);
    if (style & NSTCS_AUTOHSCROLL)
        wanted |= TVS_NOHSCROLL;

    const LONG_PTR before = GetWindowLongPtrW(tree, GWL_STYLE);
    // Bits outside `managed`, such as WS_CHILD and WS_VISIBLE, pass through untouched; managed
    // ones are cleared and then set again only if wanted. A border that is no longer asked for
    // goes away this way.
    const LONG_PTR after = (before & ~static_cast<LONG_PTR>(managed)) | wanted;
    if (after != before)
        SetWindowLongPtrW(tree, GWL_STYLE, after);
    // The first argument is the mask of bits to change, the second their values. Double buffering
    // is in both, so it is on whatever the control's styles say.
    SendMessageW(tree, TVM_SETEXTENDEDSTYLE, exManaged | TVS_EX_DOUBLEBUFFER, exWanted | TVS_EX_DOUBLEBUFFER);
    // The old style is handed on because the window already has the new one, and applyCheckBoxes
    // must know whether the boxes are appearing, staying or going.
    applyCheckBoxes((before & TVS_CHECKBOXES) != 0);
    // A window keeps its old frame after a change to WS_BORDER until SWP_FRAMECHANGED makes it
    // work out its client area again. The other flags leave place, size, order and activation as
    // they are.
    SetWindowPos(tree, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(tree, nullptr, TRUE);
}

namespace {

// State images of the check boxes: 0 none, 1 clear, 2 checked, then one image for each
// further kind that is on, in the order partial, dimmed, exclusion.
HIMAGELIST makeCheckBoxImages(NSTCSTYLE kinds) noexcept
{
    const int size = 16;
    // At most three further kinds, one slot for each test below. The order of the tests settles
    // the state index: with partial and exclusion on, partial is 3 and exclusion 4; with exclusion
    // alone, exclusion is 3.
    int states[3], count = 0;
    if (kinds & NSTCS_PARTIALCHECKBOXES)
        states[count++] = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (kinds & NSTCS_DIMMEDCHECKBOXES)
        states[count++] = DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE;
    // No frame-control state draws a cross, so -1 marks the box that the loop below draws by hand.
    if (kinds & NSTCS_EXCLUSIONCHECKBOXES)
        states[count++] = -1;
    // Three images are fixed: the blank, the clear box and the checked box. Two further kinds make
    // five images and a strip 80 pixels wide.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24, 3 + count, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, size * (3 + count), size);
    ReleaseDC(nullptr, screen);
    // Whatever was made before the failure is freed here, and the caller gets null in place of a
    // half-built list.
    if (!list || !dc || !strip) {
        if (list)
            ImageList_Destroy(list);
        if (dc)
            DeleteDC(dc);
        if (strip)
            DeleteObject(strip);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all = {0, 0, size * (3 + count), size};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    const int basic[] = {DFCS_BUTTONCHECK | DFCS_FLAT, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT};
    // Cell 0 stays blank because state image 0 means no box, so box i is drawn in cell i + 1. For
    // i = 0 the box runs from x 17 to 30 and from y 1 to 14, inside the cell that starts at 16.
    for (int i = 0; i < 2 + count; ++i) {
        RECT box = {size * (i + 1) + 1, 1, size * (i + 2) - 2, size - 2};
        const int kind = i < 2 ? basic[i] : states[i - 2];
        if (kind >= 0) {
            DrawFrameControl(dc, &box, DFC_BUTTON, kind | DFCS_FLAT);
            continue;
        }
        // The exclusion box is a clear box with two red strokes from corner to corner, kept 3
        // pixels inside its edges.
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
        HPEN red = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, red);
        MoveToEx(dc, box.left + 3, box.top + 3, nullptr);
        LineTo(dc, box.right - 3, box.bottom - 3);
        MoveToEx(dc, box.right - 3, box.top + 3, nullptr);
        LineTo(dc, box.left + 3, box.bottom - 3);
        // A pen cannot be deleted properly while a device context has it selected, so the old one
        // goes back first.
        SelectObject(dc, oldPen);
        DeleteObject(red);
    }
    // The bitmap has to leave the device context before ImageList_Add can read it. The list copies
    // the pixels, so the strip is deleted afterwards and the caller owns just the list.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    return list;
}

} // namespace

// Changes the state images to match the check-box kinds in `style`; `wasOn` tells whether the tree
// view had TVS_CHECKBOXES before the styles were applied. The control owns the list it puts in and
// destroys it when another replaces it or the tree view goes.
void Control::applyCheckBoxes(bool wasOn) noexcept
{
    const NSTCSTYLE kinds = style & anyCheckBoxes;
    // Same kinds, and boxes present exactly when wanted: nothing to do. This spares the walk over
    // the whole tree each time the mouse crosses the edge and the styles are applied again.
    if (kinds == checkKinds && (kinds != 0) == wasOn)
        return;
    HIMAGELIST fresh = kinds ? makeCheckBoxImages(kinds) : nullptr;
    // The new list is put in before any old one is destroyed, so the tree view does not hold a
    // dead handle. When the list returned is our own, the first test below skips it and the second
    // destroys it, once.
    HIMAGELIST previous = TreeView_SetImageList(tree, fresh, TVSIL_STATE);
    // The check boxes the tree view made for TVS_CHECKBOXES are its owner's to destroy.
    if (previous && previous != stateImages)
        ImageList_Destroy(previous);
    if (stateImages)
        ImageList_Destroy(stateImages);
    stateImages = fresh;
    checkKinds = kinds;
    // Where boxes were already on, the items keep their state indexes and just the pictures behind
    // them change.
    if (kinds && wasOn)
        return;
    // Check boxes appear clear on every item, and go with the style.
    std::vector<Node*> pending;
    // The walk uses its own stack of nodes, so a deep tree costs heap and not call stack. Nodes
    // without a handle are not rows of the tree view and are passed over, but their children are
    // still visited. Index 1 is the clear box; index 0 takes the box away.
    try {
        for (auto& root : roots)
            pending.push_back(root->node.get());
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            if (node->handle)
                TreeView_SetItemState(tree, node->handle, INDEXTOSTATEIMAGEMASK(kinds ? 1 : 0), TVIS_STATEIMAGEMASK);
            for (auto& child : node->children)
                pending.push_back(child.get());
        }
    } catch (const std::bad_alloc&) {
        // Items not reached keep their state image until it is set.
    }
}

// ---- Window procedures ---------------------------------------------------------------------

LRESULT CALLBACK Control::hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null before Initialize stores it and after WM_NCDESTROY clears it; messages
    // at those times get the default treatment.
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A call to the sink, or the teardown itself, may release the last outside reference, so the
    // control is held until the message is done. `busy` is declared second and therefore ends
    // first, while the control still exists.
    ComRef<Control> keepAlive(control);
    Busy busy(*control);
    // An exception must not travel out through the system's message dispatch, so it ends here as
    // an answer of 0.
    try {
        return control->onHostMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

bool Control::iconOf(Node* node, int& normal, int& open) noexcept
{
    normal = open = placeholderIcon(node->folder);
    if (paintDepth == 0 || node->iconTicket)
        return false;  // asked while measuring, or its own icon is on its way: the stand-in
    Item* item = node->item.get();
    WIN32_FIND_DATAW data = {};
    const bool fileSystem = fileDataOf(item, data);
    // A folder with neither the read-only nor the system attribute shows the generic folder
    // icon: the shell reads a folder's desktop.ini, its custom icon, only when one is set.
    // Deciding it from the ID list's own data saves a lookup that reads that file.
    constexpr DWORD special = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    // `data` starts zeroed, so an item without file-system data has no attributes here and is not
    // taken for a directory.
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (fileSystem && node->folder && directory && !(data.dwFileAttributes & special))
        return true;
    // Drives, virtual items, folders of their own kind and the first file of a kind may take
    // long to answer; so may anything once this paint has spent its budget. Their icons come
    // from the icon thread.
    const bool quick = fileSystem && !directory && kindLookedUp(data) && paintIconTime <= iconBudget;
    // If the request cannot be queued, the lookup goes ahead below on this thread, so the item
    // still gets its icon.
    if (!quick && awaitIcon(node))
        return false;
    const LONGLONG started = microseconds();
    // Top-level items, and an item with an empty child ID, are looked up by their full ID list; a
    // negative answer leaves the placeholder. The rest are asked for relative to their parent
    // folder.
    if (ILIsEmpty(item->childId()) || node->level == 0) {
        const int icon = systemIcon(item->idList());
        if (icon >= 0)
            normal = open = icon;
    } else {
        normal = SHMapPIDLToSystemImageListIndex(item->parentFolder(), item->childId(), &open);
    }
    // The time is added after the lookup, so the budget limits when one may start, not how long it
    // runs. At 3900 another quick lookup is allowed; if it takes 800 the total is 4700, and later
    // items in this paint go to the icon thread.
    paintIconTime += microseconds() - started;
    return true;
}

// Asks the icon thread for a node's icon and files the node under the ticket. The map holds bare
// pointers, so a node must go through stopAwaiting before it is destroyed. A return of false means
// that nothing is being waited for.
bool Control::awaitIcon(Node* node) noexcept
{
    const UINT ticket = requestIcon(host, node->item->idList(), node->folder);
    if (!ticket)
        return false;
    try {
        awaitingIcons.emplace(ticket, node);
    } catch (...) {
        return false;  // the answer finds no one waiting
    }
    // Set after the map has taken the entry, so a ticket other than 0 means an entry exists.
    // iconOf relies on it to avoid asking twice for one node.
    node->iconTicket = ticket;
    iconsAwaited(1);
    return true;
}

// Undoes awaitIcon and may be called for a node that awaits nothing. The ticket is the key of the
// entry, so it is cleared after the erase.
void Control::stopAwaiting(Node* node) noexcept
{
    if (!node->iconTicket)
        return;
    awaitingIcons.erase(node->iconTicket);
    node->iconTicket = 0;
    iconsAwaited(-1);
}

// Takes the icon thread's answer. A ticket that is not in the map belongs to a node that has
// stopped waiting, and its answer is dropped without touching any node.
void Control::onIcon(UINT ticket, LPARAM icons) noexcept
{
    const auto found = awaitingIcons.find(ticket);
    if (found == awaitingIcons.end())
        return;
    // The node is copied out first, since stopAwaiting erases the entry and leaves `found`
    // unusable.
    Node* node = found->second;
    stopAwaiting(node);
    WIN32_FIND_DATAW data = {};
    if (fileDataOf(node->item.get(), data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        kindIsLookedUp(data);
    if (!tree || !node->handle)
        return;
    // The two indexes arrive packed in 16 bits each. Where the normal one is noIcon the
    // placeholder stands in, and where the open one is noIcon the normal one is used: 5 and noIcon
    // show 5 in both states.
    const WORD normal = LOWORD(icons), open = HIWORD(icons);
    TVITEMW item = {};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node->handle;
    item.iImage = normal == noIcon ? placeholderIcon(node->folder) : normal;
    item.iSelectedImage = open == noIcon ? item.iImage : open;
    // Giving the item fixed indexes in place of the callback ends the tree view's questions about
    // them and makes the row show the new icon.
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

LRESULT Control::onHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The test of `msg` itself keeps an iconMessage() of 0 from catching WM_NULL, which is also 0.
    if (msg == iconMessage() && msg) {
        onIcon(static_cast<UINT>(wParam), lParam);
        return 0;
    }
    switch (msg) {
    // Asks the tree view for the wide notifications, the ones ending in W that onNotify handles.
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
    // The tree view covers the client area, so erasing behind it would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETREDRAW:
        // Redraw off on the control holds the tree view's painting, as a rebuild asks.
        if (tree)
            SendMessageW(tree, WM_SETREDRAW, wParam, 0);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && tree && header->hwndFrom == tree)
            return onNotify(header);
        break;
    }
    case WM_CONTEXTMENU: {
        if (!tree)
            break;
        POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Node* node = nullptr;
        // -1 is the keyboard's request, which has no mouse position: the menu then belongs to the
        // selected item and opens under its label. Otherwise the item is the one under the given
        // screen point.
        if (lParam == -1) {
            node = nodeOf(TreeView_GetSelection(tree));
            RECT rect = {};
            if (node && TreeView_GetItemRect(tree, node->handle, &rect, TRUE)) {
                screen = {rect.left, rect.bottom};
                ClientToScreen(tree, &screen);
            }
        } else {
            TVHITTESTINFO hit = {};
            hit.pt = screen;
            ScreenToClient(tree, &hit.pt);
            node = nodeOf(TreeView_HitTest(tree, &hit));
        }
        if (node)
            showContextMenu(node, screen);
        // Ends the message here even when no item was hit; DefWindowProcW would pass it up to the
        // parent window.
        return 0;
    }
    case WM_NCDESTROY:
        // The wrapper that subclasses us may keep WM_DESTROY; this one always comes.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // The window's pointer is already cleared, so later messages cannot reach a control that
        // has let go of everything; hostProc still holds its reference until this returns.
        releaseEverything();
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Control::treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (control && msg == WM_DESTROY && control->stateImages) {
        // Our check boxes leave before the tree view goes, whatever it does with its lists.
        TreeView_SetImageList(hwnd, nullptr, TVSIL_STATE);
        ImageList_Destroy(control->stateImages);
        control->stateImages = nullptr;
        control->checkKinds = 0;
    }
    // The last message of the tree view unhooks the control first and then goes to the class's own
    // procedure, with no further use of the control.
    if (!control || msg == WM_NCDESTROY) {
        if (control)
            control->detachTree();
        return CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
    }
    ComRef<Control> keepAlive(control);
    Busy busy(*control);
    // paintDepth tells iconOf that a row is really being drawn and not just measured. Paints can
    // nest, so the time spent is reset by the outermost one alone and the budget covers the whole.
    if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
        if (control->paintDepth++ == 0)
            control->paintIconTime = 0;
        const LRESULT painted = CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
        --control->paintDepth;
        return painted;
    }
    // Unless onTreeMessage sets `handled`, its result is ignored and the tree view gets the
    // message. An exception counts as not handled, so the tree view keeps working.
    bool handled = false;
    LRESULT result = 0;
    try {
        result = control->onTreeMessage(hwnd, msg, wParam, lParam, handled);
    } catch (...) {
        handled = false;
    }
    return handled ? result : CallWindowProcW(treeViewProc, hwnd, msg, wParam, lParam);
}

void Control::detachTree() noexcept
{
    if (!tree)
        return;
    SetWindowLongPtrW(tree, GWLP_USERDATA, 0);
    // The class's procedure goes back just if ours is still the outermost. If someone has hooked
    // the window since, writing it back would cut them out; treeProc then stays and, with the
    // pointer cleared, merely passes messages on.
    if (GetWindowLongPtrW(tree, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Control::treeProc))
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeViewProc));
}

LRESULT Control::onTreeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        // A failure answer from the sink keeps the key from the tree view.
        if (events && FAILED(events->OnKeyboardInput(msg, wParam, lParam))) {
            handled = true;
            return 0;
        }
        // Windows' tree view leaves the system keys (Alt, F10, Alt+letter) to DefWindowProc,
        // which opens the menu bar; Wine's keeps them.
        if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_SYSCHAR) {
            handled = true;
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        // Ordinary keys go on to the tree view after the sink has seen them, since `handled` is
        // still false.
        return 0;
    case WM_MOUSEMOVE:
        // Leave tracking ends with each WM_MOUSELEAVE, so it is asked for anew at the first move
        // after the mouse enters. The flag keeps the later moves cheap.
        if (!mouseInside) {
            mouseInside = true;
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            if (style & NSTCS_FADEINOUTEXPANDOS)
                applyStyles();
        }
        return 0;
    case WM_MOUSELEAVE:
        mouseInside = false;
        if (style & NSTCS_FADEINOUTEXPANDOS)
            applyStyles();
        return 0;
    // onClick handles just the left and right buttons, so the middle one is reported to the sink
    // from here. S_OK from the sink keeps the message from the tree view; any other answer lets it
    // through.
    case WM_MBUTTONUP: {
        TVHITTESTINFO hit = {};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Node* node = nodeOf(TreeView_HitTest(hwnd, &hit));
        if (events && node)
            handled = events->OnItemClick(node->item.get(), hit.flags & NSTCEHT_ONITEM, NSTCECT_MBUTTON) == S_OK;
        return 0;
    }
    }
    return 0;
}

// ---- Notifications -------------------------------------------------------------------------

void Control::onClick(UINT code, NSTCECLICKTYPE type, bool& handled)
{
    // The click notifications carry no position, so it is taken from the message being handled, in
    // screen coordinates. The signed macros matter on monitors to the left of or above the main
    // one, where coordinates are negative.
    const DWORD position = GetMessagePos();
    TVHITTESTINFO hit = {};
    hit.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ScreenToClient(tree, &hit.pt);
    Node* node = nodeOf(TreeView_HitTest(tree, &hit));
    // With no sink this stays S_FALSE, which counts as not handled. Clicks on empty space are
    // reported too, with a null item.
    HRESULT hr = S_FALSE;
    if (events)
        hr = events->OnItemClick(node ? node->item.get() : nullptr, hit.flags & 0x7F, type);
    handled = hr == S_OK;
    // A right click the sink did not take opens the item's menu, and then counts as handled so
    // that the tree view does nothing more with it.
    if (!handled && code == NM_RCLICK && node) {
        POINT screen = hit.pt;
        ClientToScreen(tree, &screen);
        showContextMenu(node, screen);
        handled = true;
    }
}

// Turns the tree view's notifications into calls on the sink. What the answer means depends on the
// code: for the "changing", "expanding" and "begin" kinds TRUE refuses the step. Items carry their
// Node in lParam.
LRESULT Control::onNotify(NMHDR* header)
{
    auto* view = reinterpret_cast<NMTREEVIEWW*>(header);
    switch (header->code) {
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK: {
        bool handled = false;
        const NSTCECLICKTYPE type = header->code == NM_CLICK ? NSTCECT_LBUTTON
                                    : header->code == NM_DBLCLK ? (NSTCECT_LBUTTON | NSTCECT_DBLCLICK)
                                                                : NSTCECT_RBUTTON;
        onClick(header->code, type, handled);
        return handled ? TRUE : FALSE;
    }
    case NM_CUSTOMDRAW:
        return onCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(header));
    case TVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
        Node* node = reinterpret_cast<Node*>(info->item.lParam);
        if (!node)
            return 0;
        if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
            lstrcpynW(info->item.pszText, displayName(node).c_str(), info->item.cchTextMax);
        if (!(info->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
            return 0;
        int normal = -1, open = -1;
        // Icons given outside a paint are not kept, so the tree view asks again when it draws the
        // row. The sink's icon is used if it answers S_OK with an index of at least 0; otherwise
        // iconOf decides, and says whether its answer is final.
        bool final = paintDepth > 0;
        if (!events || events->OnGetDefaultIconIndex(node->item.get(), &normal, &open) != S_OK || normal < 0) {
            final = iconOf(node, normal, open);
            if (open < 0)
                open = normal;
        }
        info->item.iImage = normal < 0 ? 0 : normal;
        info->item.iSelectedImage = open < 0 ? info->item.iImage : open;
        if (final)
            info->item.mask |= TVIF_DI_SETITEM;
        return 0;
    }
    case TVN_ITEMEXPANDINGW: {
        Node* node = reinterpret_cast<Node*>(view->itemNew.lParam);
        // While the control expands rows itself, expandingOurselves keeps the sink from being
        // asked and the folder from being read again through here.
        if (!node || expandingOurselves)
            return FALSE;
        const bool expanding = (view->action & TVE_EXPAND) != 0;
        // The sink can refuse twice, first the change of state and then the expansion, both before
        // the folder is read. enumerate comes last and within this notification, so the children
        // are there when the tree view opens the row.
        if (events && FAILED(events->OnItemStateChanging(node->item.get(), NSTCIS_EXPANDED,
                                                         expanding ? NSTCIS_EXPANDED : NSTCIS_NONE)))
            return TRUE;
        if (!expanding)
            return FALSE;
        if (events && FAILED(events->OnBeforeExpand(node->item.get())))
            return TRUE;
        enumerate(node);
        return FALSE;
    }
    case TVN_ITEMEXPANDEDW: {
        Node* node = reinterpret_cast<Node*>(view->itemNew.lParam);
        if (!node || expandingOurselves || !events)
            return 0;
        if (view->action & TVE_EXPAND)
            events->OnAfterExpand(node->item.get());
        // The state is read back from the item, so one call reports both opening and closing as
        // they turned out.
        events->OnItemStateChanged(node->item.get(), NSTCIS_EXPANDED, stateOf(node) & NSTCIS_EXPANDED);
        return 0;
    }
    case TVN_SELCHANGINGW: {
        Node* node = reinterpret_cast<Node*>(view->itemNew.lParam);
        if (node && events && FAILED(events->OnItemStateChanging(node->item.get(), NSTCIS_SELECTED, NSTCIS_SELECTED)))
            return TRUE;
        return FALSE;
    }
    case TVN_SELCHANGEDW: {
        if (!events)
            return 0;
        Node* old = reinterpret_cast<Node*>(view->itemOld.lParam);
        Node* node = reinterpret_cast<Node*>(view->itemNew.lParam);
        // The order is the item losing the selection, the one gaining it, then the selection as a
        // whole. An old item without a handle has left the tree view and is not reported.
        if (old && old->handle)
            events->OnItemStateChanged(old->item.get(), NSTCIS_SELECTED, NSTCIS_NONE);
        if (node)
            events->OnItemStateChanged(node->item.get(), NSTCIS_SELECTED, NSTCIS_SELECTED);
        ComRef<IShellItemArray> selection;
        if (SUCCEEDED(GetSelectedItems(selection.put())) && events)
            events->OnSelectionChanged(selection.get());
        return 0;
    }
    case TVN_BEGINLABELEDITW: {
        Node* node = reinterpret_cast<Node*>(reinterpret_cast<NMTVDISPINFOW*>(header)->item.lParam);
        // An item with an empty child ID has no name within a parent folder to change, so its
        // label is not opened for editing.
        if (!node || ILIsEmpty(node->item->childId()))
            return TRUE;
        if (events && FAILED(events->OnBeginLabelEdit(node->item.get())))
            return TRUE;
        editing = node;
        return FALSE;
    }
    case TVN_ENDLABELEDITW: {
        // Wine's tree view may end one edit twice; only the first end counts.
        auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
        Node* node = reinterpret_cast<Node*>(info->item.lParam);
        if (!node || node != editing)
            return FALSE;
        // Cleared before the rename and the sink's call, so another end arriving in the meantime
        // no longer matches and changes nothing.
        editing = nullptr;
        BOOL accepted = FALSE;
        // The text is null when the edit was cancelled. Nodes without a parent, the roots, are not
        // renamed here.
        if (info->item.pszText && node->parent) {
            PITEMID_CHILD renamed = nullptr;
            IShellFolder* folder = node->item->parentFolder();
            if (SUCCEEDED(folder->SetNameOf(host, node->item->childId(), info->item.pszText, SHGDN_INFOLDER, &renamed))
                && renamed) {
                ComRef<Item> item;
                // A rename gives the item a new child ID, so its full ID list is rebuilt: a copy
                // of the old one loses its last part and gets `renamed` in its place. `folder`
                // comes from the old item and is last used before that item is replaced.
                IdList parentList(ILCloneFull(node->item->idList()));
                if (parentList && ILRemoveLastID(parentList.get())) {
                    IdList absolute(ILCombine(parentList.get(), renamed));
                    if (absolute && SUCCEEDED(Item::create(folder, std::move(absolute), 0, 0, item.put()))) {
                        node->item = item;
                        node->name = info->item.pszText;
                        node->named = true;
                        accepted = TRUE;
                    }
                }
                ILFree(renamed);
            }
        }
        // The sink hears of the end whether the name was changed, refused or cancelled. The answer
        // below tells the tree view whether to take the typed text.
        if (events)
            events->OnEndLabelEdit(node->item.get());
        return accepted;
    }
    case TVN_GETINFOTIPW: {
        auto* tip = reinterpret_cast<NMTVGETINFOTIPW*>(header);
        Node* node = reinterpret_cast<Node*>(tip->lParam);
        if (!node || !tip->pszText || tip->cchTextMax <= 0)
            return 0;
        // The sink writes straight into the tree view's buffer, and any success code ends the
        // matter.
        if (events && SUCCEEDED(events->OnGetToolTip(node->item.get(), tip->pszText, tip->cchTextMax)))
            return 0;
        // Without a tip from the sink, the shell's own tip for the item.
        ComRef<IQueryInfo> info;
        PCUITEMID_CHILD child = node->item->childId();
        LPWSTR text = nullptr;
        // Each step needs the one before it, so the first failure leaves the buffer as it was. The
        // shell allocates the text, which is freed here once it has been cut to the buffer's
        // length.
        if (!ILIsEmpty(child) &&
            SUCCEEDED(node->item->parentFolder()->GetUIObjectOf(host, 1, &child, IID_IQueryInfo, nullptr,
                                                                info.putVoid())) &&
            SUCCEEDED(info->GetInfoTip(QITIPF_DEFAULT, &text)) && text) {
            lstrcpynW(tip->pszText, text, tip->cchTextMax);
            CoTaskMemFree(text);
        }
        return 0;
    }
    case NM_TVSTATEIMAGECHANGING: {
        auto* change = reinterpret_cast<NMTVSTATEIMAGECHANGING*>(header);
        Node* node = nodeOf(change->hti);
        if (node && events && FAILED(events->OnBeforeStateImageChange(node->item.get())))
            return TRUE;
        return FALSE;
    }
    }
    return 0;
}

LRESULT Control::onCustomDraw(NMTVCUSTOMDRAW* draw)
{
    NMCUSTOMDRAW& paint = draw->nmcd;
    switch (paint.dwDrawStage) {
    case CDDS_PREPAINT: {
        LRESULT result = CDRF_DODEFAULT;
        if (customDraw && FAILED(customDraw->PrePaint(paint.hdc, &paint.rc, &result)))
            result = CDRF_DODEFAULT;
        // We ask for item stages on our own account, so the sink's own wish has to be remembered
        // apart; a sink that did not ask for items is not called for them.
        customDrawItems = (result & CDRF_NOTIFYITEMDRAW) != 0;
        // Disabled items are drawn grey by us, whatever the sink asked for.
        return result | CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT: {
        Node* node = reinterpret_cast<Node*>(paint.lItemlParam);
        // CDRF_NEWFONT is what makes the tree view take up the changed text colour, so it must go
        // with every answer for a disabled item.
        const LRESULT ours = (node && node->disabled) ? CDRF_NEWFONT : CDRF_DODEFAULT;
        if (ours)
            draw->clrText = GetSysColor(COLOR_GRAYTEXT);
        if (!customDraw || !customDrawItems || !node)
            return ours;
        NSTCCUSTOMDRAW item = {};
        item.psi = node->item.get();
        item.uItemState = paint.uItemState;
        item.nstcis = stateOf(node);
        item.pszText = displayName(node).c_str();
        // The sink is told the image the tree view itself will use, so it is read back from the
        // item.
        TVITEMW image = {};
        image.mask = TVIF_IMAGE | TVIF_HANDLE;
        image.hItem = node->handle;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&image));
        item.iImage = image.iImage;
        item.himl = images;
        item.iLevel = draw->iLevel;
        item.iIndent = draw->iLevel * static_cast<int>(TreeView_GetIndent(tree));
        // The sink starts from the colours as they stand, including the grey of a disabled item,
        // and may override them.
        COLORREF text = draw->clrText, background = draw->clrTextBk;
        LRESULT result = CDRF_DODEFAULT;
        if (FAILED(customDraw->ItemPrePaint(paint.hdc, &paint.rc, &item, &text, &background, &result)))
            return ours;
        // Comparing the colours lets a change take effect even when the sink's answer leaves out
        // CDRF_NEWFONT. If the sink fails, its colours are dropped.
        const bool recoloured = text != draw->clrText || background != draw->clrTextBk;
        draw->clrText = text;
        draw->clrTextBk = background;
        return result | ours | (recoloured ? CDRF_NEWFONT : 0);
    }
    // Our own answers do not ask for this stage; it comes when the sink's ItemPrePaint result did.
    case CDDS_ITEMPOSTPAINT: {
        Node* node = reinterpret_cast<Node*>(paint.lItemlParam);
        if (!customDraw || !node)
            return CDRF_DODEFAULT;
        NSTCCUSTOMDRAW item = {};
        item.psi = node->item.get();
        item.uItemState = paint.uItemState;
        item.nstcis = stateOf(node);
        item.pszText = displayName(node).c_str();
        item.himl = images;
        item.iLevel = draw->iLevel;
        item.iIndent = draw->iLevel * static_cast<int>(TreeView_GetIndent(tree));
        customDraw->ItemPostPaint(paint.hdc, &paint.rc, &item);
        return CDRF_DODEFAULT;
    }
    case CDDS_POSTPAINT:
        if (customDraw)
            customDraw->PostPaint(paint.hdc, &paint.rc);
        return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
}

// Gets a menu for the item, first from the sink and otherwise from the shell, lets the sink
// replace it, shows it and carries out the choice. It returns after the menu has closed and the
// command has been started.
void Control::showContextMenu(Node* node, POINT screen)
{
    if (ILIsEmpty(node->item->childId()))
        return;
    // The menu runs its own message loop, during which the node may be given another item; this
    // reference keeps the one the menu was made for.
    ComRef<Item> item = node->item;
    ComRef<IContextMenu> menu;
    if (events) {
        // A menu offered by the sink comes with a reference that is now ours, so it is adopted and
        // not counted again. The same goes for a replacement below.
        void* offered = nullptr;
        if (SUCCEEDED(events->OnBeforeContextMenu(item.get(), IID_IContextMenu, &offered)) && offered)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(offered));
    }
    if (!menu) {
        PCUITEMID_CHILD child = item->childId();
        if (FAILED(item->parentFolder()->GetUIObjectOf(host, 1, &child, IID_IContextMenu, nullptr, menu.putVoid())))
            return;
    }
    if (events) {
        void* replaced = nullptr;
        if (SUCCEEDED(events->OnAfterContextMenu(item.get(), menu.get(), IID_IContextMenu, &replaced)) && replaced)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(replaced));
    }
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return;
    UINT flags = CMF_NORMAL | CMF_EXPLORE;
    if (!(style & NSTCS_NOEDITLABELS))
        flags |= CMF_CANRENAME;
    // The handler may use ids from 1 to 0x7FFF, inserted from position 0. A menu that ends up
    // empty is not shown.
    if (SUCCEEDED(menu->QueryContextMenu(popup, 0, firstMenuCommand, lastMenuCommand, flags)) &&
        GetMenuItemCount(popup) > 0) {
        const UINT command = TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, host, nullptr);
        if (command >= firstMenuCommand) {
            // Starts empty, so a handler that gives no verb cannot be taken for "rename".
            char verb[64] = "";
            menu->GetCommandString(command - firstMenuCommand, GCS_VERBA, nullptr, verb, sizeof(verb));
            // Renaming is done in the tree's own label: this opens the edit, and the
            // TVN_ENDLABELEDITW case gives the item its new name. All other commands go to the
            // handler by number.
            if (lstrcmpiA(verb, "rename") == 0 && tree && node->handle) {
                TreeView_EditLabel(tree, node->handle);
            } else {
                CMINVOKECOMMANDINFO invoke = {sizeof(invoke)};
                invoke.hwnd = host;
                invoke.lpVerb = MAKEINTRESOURCEA(command - firstMenuCommand);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
    }
    DestroyMenu(popup);
}

} // namespace shelltree
