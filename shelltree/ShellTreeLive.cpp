// The live tree (see ShellTreeLive.h). Every change is applied by looking at the entry as it is
// on disk now, so records may come twice or late without harm; a pass over a whole folder
// (after an overflow or a burst) merges what the enumeration gives with the rows there are.
#include "ShellTreeLive.h"
#include "ShellTreeHost.h"
#include "ShellTreeNames.h"
#include <shlwapi.h>
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <utility>

namespace shelltree {

struct Live::Folder {
    Folder(Node* shown, UINT watch) noexcept : node(shown), id(watch) {}
    Node* node;
    UINT id;
    ComRef<IShellFolder> shell;                       // bound when first needed
    std::unordered_map<std::wstring, Node*> byName;  // its children by entry name, when built
    bool indexed = false;
    int fileSystem = -1;                             // a file-system folder (1) or not (0); -1: not asked yet
    ComRef<IEnumIDList> pass;                        // a pass over the folder under way
    std::unordered_set<Node*> seen;                  // the children that pass found
};

namespace {

std::wstring lowered(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The entry name of a child: its file-system name, or its in-folder parsing name.
std::wstring keyOf(IShellFolder* folder, PCUITEMID_CHILD id)
{
    WIN32_FIND_DATAW data = {};
    if (SUCCEEDED(SHGetDataFromIDListW(folder, id, SHGDFIL_FINDDATA, &data, sizeof(data))) && data.cFileName[0])
        return lowered(data.cFileName);
    STRRET name = {};
    wchar_t text[MAX_PATH] = L"";
    if (SUCCEEDED(folder->GetDisplayNameOf(id, SHGDN_INFOLDER | SHGDN_FORPARSING, &name)))
        StrRetToBufW(&name, id, text, ARRAYSIZE(text));
    return lowered(text);
}

std::wstring keyOf(const Node* node) { return keyOf(node->item->parentFolder(), node->item->childId()); }

// Whether the item is My Computer, whose children are the drives.
bool isComputer(Item* item) noexcept
{
    PIDLIST_ABSOLUTE computer = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)) || !computer)
        return false;
    const bool same = sameIdList(computer, item->idList().get());
    ILFree(computer);
    return same;
}

LONG treesUpdating = 0;  // trees whose redraw is off for changes: what liveTreesUpdating() answers

void treeLayout(HWND tree, bool on) noexcept
{
    const auto treeViewProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(tree, GCLP_WNDPROC));
    if (treeViewProc)
        CallWindowProcW(treeViewProc, tree, WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

bool sameChildId(PCUITEMID_CHILD a, PCUITEMID_CHILD b) noexcept
{
    return a->mkid.cb == b->mkid.cb && std::memcmp(a, b, a->mkid.cb) == 0;
}

} // namespace

Live::Live(Host& owner, NodeWatcher* after) noexcept : host(owner), next(after) {}

Live::~Live() { stop(); }

void Live::start(HWND hostWindow) noexcept
{
    window = hostWindow;
    message = RegisterWindowMessageW(L"SylvanetShellTreeChanges");
    try {
        watcher = std::make_unique<FolderWatcher>(window, message);
        queue = std::make_unique<ChangeQueue>(window, changeTimer, *this);
        watcher->prepare();  // now, not in the first expansion
    } catch (...) {
        watcher.reset();  // without memory the tree stays as listed, as before
        queue.reset();
    }
}

LONG liveTreesUpdating() noexcept { return InterlockedCompareExchange(&treesUpdating, 0, 0); }

void Live::stop() noexcept
{
    if (quiet != Quiet::none)
        InterlockedDecrement(&treesUpdating);
    quiet = Quiet::none;
    if (window)
        KillTimer(window, redrawTimer);
    queue.reset();
    watcher.reset();
    folders.clear();
    watchOf.clear();
    parents.clear();
    window = nullptr;
}

bool Live::onMessage(UINT msg, WPARAM wParam) noexcept
{
    if (!queue || !window)
        return false;
    if (msg == message && message) {
        try {
            queue->add(watcher->take());
        } catch (...) {
            // Records lost for want of memory: each watched folder is read again.
            std::vector<FolderChange> all;
            for (auto& entry : folders)
                all.push_back({entry.first, FolderChange::Kind::overflow, {}, {}});
            queue->add(std::move(all));
        }
        return true;
    }
    if (msg == WM_TIMER && wParam == changeTimer) {
        queue->onTimer();
        return true;
    }
    if (msg == WM_TIMER && wParam == redrawTimer) {
        // A batch that came meanwhile keeps it off, unless it has been off too long.
        if (idle() || GetTickCount64() - redrawOffSince >= redrawPause)
            redrawOn();
        else
            KillTimer(window, redrawTimer);
        return true;
    }
    return false;
}

Live::Folder* Live::folderOf(UINT id) noexcept
{
    const auto found = folders.find(id);
    return found == folders.end() ? nullptr : found->second.get();
}

Live::Folder* Live::folderOf(Node* node) noexcept
{
    const auto found = watchOf.find(node);
    return found == watchOf.end() ? nullptr : folderOf(found->second);
}

// ---- What is watched -----------------------------------------------------------------------

// The folder's watch, from what its listing read where it is given; 0 when it is not watched.
UINT Live::startWatch(Node* folder, FolderBaseline* read)
{
    if (!watcher || !folder || watchOf.count(folder))
        return 0;
    const std::wstring path = fileSystemPath(folder->item.get());
    UINT id = 0;
    if (path.empty())
        id = isComputer(folder->item.get()) ? watcher->watchDrives() : 0;
    else
        id = read ? watcher->watch(path, std::move(*read)) : watcher->watch(path);
    if (!id)
        return 0;
    try {
        folders.emplace(id, std::make_unique<Folder>(folder, id));
        watchOf.emplace(folder, id);
    } catch (...) {
        folders.erase(id);
        watcher->unwatch(id);
        throw;
    }
    return id;
}

void Live::watch(Node* folder, FolderBaseline&& read) noexcept
{
    try {
        startWatch(folder, &read);
    } catch (...) {
        // Out of memory: the folder is shown as listed and not followed, as before it was watched.
    }
}

void Live::watch(Node* folder, bool readAgain) noexcept
{
    try {
        const UINT id = startWatch(folder, nullptr);
        if (!id || !readAgain)
            return;
        queue->add({{id, FolderChange::Kind::overflow, {}, {}}});
        // The tree view keeps the rows below expanded as they were: they are shown again too.
        for (auto& child : folder->children)
            if (child->enumerated && child->handle &&
                (TreeView_GetItemState(host.treeView(), child->handle, TVIS_EXPANDED) & TVIS_EXPANDED))
                watch(child.get(), true);
    } catch (...) {
        unwatch(folder);
    }
}

void Live::unwatch(Node* node) noexcept
{
    const auto found = watchOf.find(node);
    if (found == watchOf.end())
        return;
    const UINT id = found->second;
    watchOf.erase(found);
    folders.erase(id);
    if (watcher)
        watcher->unwatch(id);
    if (queue)
        queue->forget(id);
    if (idle())
        redrawOn();  // no batch may come to turn it on
}

void Live::unwatchTree(Node* folder) noexcept
{
    std::vector<Node*> under;
    for (const auto& entry : watchOf)
        for (Node* node = entry.first; node; node = node->parent)
            if (node == folder) {
                under.push_back(entry.first);
                break;
            }
    for (Node* node : under)
        unwatch(node);
}

void Live::nodeGone(Node* node) noexcept
{
    if (next)
        next->nodeGone(node);
    unwatch(node);
    if (!node->parent)
        forgetRoot(node);
    Folder* parent = node->parent ? folderOf(node->parent) : nullptr;
    if (!parent)
        return;
    parent->seen.erase(node);
    if (parent->indexed) {
        try {
            const auto found = parent->byName.find(keyOf(node));
            if (found != parent->byName.end() && found->second == node)
                parent->byName.erase(found);
        } catch (...) {
            parent->indexed = false;
            parent->byName.clear();
        }
    }
}

// ---- Batches -------------------------------------------------------------------------------

// Two ways to keep a batch from drawing. The drawing alone is held (the control's own redraw
// off, ShellTreeDrawingHold.h): Wine's tree view still lays out its rows after each insertion,
// about 1 ms a row at 10,000 rows, but turning it back on is cheap. Or the tree view's own
// redraw goes off, through its class procedure past the control's: it stops laying out its
// rows, so that an insertion costs microseconds, but turning it back on costs a pass over every
// row that asks each for its name (about 10 ms per 1,000 rows). That way is taken for large
// batches (a folder read again, or more than ChangeQueue::manyChanges records); it stays off
// from batch to batch, and comes back on in a message of its own (not to add to a batch's time)
// when the queue is empty or it has been off for `redrawPause`. A tree view already held or
// hidden when a batch starts is left so.
void Live::batchStarting(size_t changes, bool rereading) noexcept
{
    HWND tree = host.treeView();
    const bool large = rereading || changes > ChangeQueue::manyChanges;
    if (!tree || quiet == Quiet::layout || (quiet == Quiet::drawing && !large))
        return;
    if (quiet == Quiet::none) {
        InterlockedIncrement(&treesUpdating);
        redrawOffSince = GetTickCount64();
        visibleWhenOff = (GetWindowLongW(tree, GWL_STYLE) & WS_VISIBLE) != 0;
    } else if (visibleWhenOff) {
        SendMessageW(tree, WM_SETREDRAW, TRUE, 0);  // the drawing's hold gives way to the layout's
    }
    if (large) {
        treeLayout(tree, false);
        quiet = Quiet::layout;
        return;
    }
    if (visibleWhenOff)
        SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    quiet = Quiet::drawing;
}

void Live::batchDone() noexcept
{
    names.reset();  // the user's setting of extensions is read again for the next batch
    if (quiet == Quiet::none || !(idle() || GetTickCount64() - redrawOffSince >= redrawPause))
        return;
    if (quiet == Quiet::drawing)
        redrawOn();
    else
        SetTimer(window, redrawTimer, USER_TIMER_MINIMUM, nullptr);
}

void Live::redrawOn() noexcept
{
    if (window)
        KillTimer(window, redrawTimer);
    if (quiet == Quiet::none)
        return;
    const Quiet was = std::exchange(quiet, Quiet::none);
    InterlockedDecrement(&treesUpdating);
    HWND tree = host.treeView();
    if (!tree)
        return;
    if (was == Quiet::drawing) {
        if (visibleWhenOff)
            SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
        return;
    }
    treeLayout(tree, true);
    if (!visibleWhenOff)
        DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);  // held or hidden as it was before
    else
        InvalidateRect(tree, nullptr, TRUE);
}

void Live::applyChange(const FolderChange& change) noexcept
{
    Folder* folder = folderOf(change.folder);
    Model::Guard guard(host.model());
    if (!folder) {
        try {
            rootParentChanged(change);
        } catch (...) {
            // Out of memory: the roots stay as they are until their parent's next change.
        }
        return;
    }
    if (Model::gone(folder->node) || !folder->node->enumerated)
        return;
    try {
        if (change.kind == FolderChange::Kind::renamed)
            rename(*folder, change.name, change.newName);
        else
            reconcile(*folder, change.name);
    } catch (...) {
        // Out of memory: the folder is read again later.
        if (queue)
            queue->add({{change.folder, FolderChange::Kind::overflow, {}, {}}});
    }
}

bool Live::rereadFolder(UINT id, bool restart, ULONGLONG deadline) noexcept
{
    if (parents.count(id)) {
        // Every root of the folder is looked at: what is no longer there goes.
        Model::Guard guard(host.model());
        try {
            rootParentChanged({id, FolderChange::Kind::overflow, {}, {}});
        } catch (...) {
            // Out of memory: the roots stay as they are until their parent's next change.
        }
        return true;
    }
    Folder* folder = folderOf(id);
    if (!folder || Model::gone(folder->node) || !folder->node->enumerated)
        return true;
    Model::Guard guard(host.model());
    try {
        IShellFolder* shell = shellFolder(*folder);
        if (!shell)
            return true;
        if (restart || !folder->pass) {
            folder->pass.reset();
            folder->seen.clear();
            const SHCONTF flags = host.model().enumFlags(folder->node);
            if (shell->EnumObjects(window, flags, folder->pass.put()) != S_OK || !folder->pass)
                return true;
        }
        while (GetTickCount64() < deadline) {
            PITEMID_CHILD childId = nullptr;
            if (folder->pass->Next(1, &childId, nullptr) != S_OK) {
                finishPass(id);
                return true;
            }
            const bool goesOn = passEntry(id, shell, childId);
            ILFree(childId);
            if (!goesOn || !(folder = folderOf(id)))
                return true;
        }
        return false;
    } catch (...) {
        if ((folder = folderOf(id)) != nullptr) {
            folder->pass.reset();
            folder->seen.clear();
        }
    }
    return true;
}

// One entry the pass found, made to match the tree; false when the folder went meanwhile.
bool Live::passEntry(UINT id, IShellFolder* shell, PCUITEMID_CHILD childId)
{
    Folder* folder = folderOf(id);
    Node* node = folder->node;
    std::unique_ptr<Node> made;
    const std::wstring key = keyOf(shell, childId);
    // A row whose ID has the same bytes, made under the folder as it is named now, is the same
    // entry unchanged: nothing to ask again.
    if (Node* shown = childNamed(*folder, key)) {
        if (sameChildId(shown->item->childId(), childId) &&
            sameIdList(shown->item->parentIdList().combined().get(), node->item->idList().get())) {
            folder->seen.insert(shown);
            return true;
        }
    }
    const bool junctions = (host.style() & NSTCS_ALLOWJUNCTIONS) != 0;
    const HRESULT hr = host.model().makeChild(node, shell, childId, junctions, made);
    if (FAILED(hr) || !(folder = folderOf(id)) || Model::gone(node))
        return false;
    merge(*folder, childNamed(*folder, key), hr == S_OK ? std::move(made) : nullptr);
    if (!(folder = folderOf(id)) || Model::gone(node))
        return false;
    if (Node* shown = childNamed(*folder, key))
        folder->seen.insert(shown);
    return true;
}

// The pass is over: what it did not find is gone.
void Live::finishPass(UINT id)
{
    Folder* folder = folderOf(id);
    Node* node = folder->node;
    std::vector<Node*> gone;
    for (auto& child : node->children)
        if (!folder->seen.count(child.get()))
            gone.push_back(child.get());
    folder->pass.reset();
    folder->seen.clear();
    for (Node* child : gone) {
        if (!(folder = folderOf(id)) || Model::gone(node))
            break;
        removeChild(*folder, child);
    }
}

// ---- Entries -------------------------------------------------------------------------------

IShellFolder* Live::shellFolder(Folder& folder) noexcept
{
    if (!folder.shell && FAILED(folder.node->item->bindFolder(folder.shell.put())))
        folder.shell.reset();
    return folder.shell.get();
}

Node* Live::childNamed(Folder& folder, const std::wstring& key)
{
    if (!folder.indexed) {
        folder.byName.clear();
        for (auto& child : folder.node->children)
            folder.byName[keyOf(child.get())] = child.get();
        folder.indexed = true;
    }
    const auto found = folder.byName.find(key);
    return found == folder.byName.end() ? nullptr : found->second;
}

// The entry `name` as the enumeration would show it: null when it is not there, when the
// enumeration would not list its kind, or when the filter leaves it out.
std::unique_ptr<Node> Live::entryOnDisk(Folder& folder, const std::wstring& name)
{
    IShellFolder* shell = shellFolder(folder);
    if (!shell || name.empty())
        return nullptr;
    // A drive letter that is no longer in use still parses.
    if (name.size() == 3 && name[1] == L':' && name[2] == L'\\' && iswalpha(name[0]) &&
        !(GetLogicalDrives() & (1u << (towupper(name[0]) - L'A'))))
        return nullptr;
    PIDLIST_RELATIVE parsed = nullptr;
    ULONG eaten = 0;
    if (FAILED(shell->ParseDisplayName(window, nullptr, const_cast<LPWSTR>(name.c_str()), &eaten, &parsed, nullptr)) ||
        !parsed)
        return nullptr;
    IdList owned(reinterpret_cast<PIDLIST_ABSOLUTE>(parsed));
    if (!ILIsChild(parsed))
        return nullptr;
    auto childId = reinterpret_cast<PCUITEMID_CHILD>(parsed);
    SFGAOF attributes = SFGAO_FOLDER;
    if (FAILED(shell->GetAttributesOf(1, &childId, &attributes)))
        return nullptr;
    const SHCONTF flags = host.model().enumFlags(folder.node);
    if (!(flags & ((attributes & SFGAO_FOLDER) ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)))
        return nullptr;
    std::unique_ptr<Node> made;
    const bool junctions = (host.style() & NSTCS_ALLOWJUNCTIONS) != 0;
    if (host.model().makeChild(folder.node, shell, childId, junctions, made) != S_OK)
        return nullptr;
    return made;
}

void Live::reconcile(Folder& folder, const std::wstring& name)
{
    const UINT id = folder.id;
    std::unique_ptr<Node> found = entryOnDisk(folder, name);
    Folder* still = folderOf(id);
    if (still && !Model::gone(still->node))
        merge(*still, childNamed(*still, lowered(name)), std::move(found));
}

void Live::merge(Folder& folder, Node* existing, std::unique_ptr<Node> found)
{
    if (!found) {
        if (existing)
            removeChild(folder, existing);
        return;
    }
    if (!existing) {
        insertChild(folder, std::move(found));
        return;
    }
    if (existing->folder != found->folder) {
        // A folder replaced by a file or the other way round is another entry.
        const UINT id = folder.id;
        removeChild(folder, existing);
        if (Folder* still = folderOf(id))
            insertChild(*still, std::move(found));
        return;
    }
    replaceItem(existing, found->item);
    redecideExpando(existing);
}

// A folder not listed whose own entries changed: whether it has an expando is decided again
// when its row is drawn.
void Live::redecideExpando(Node* folder) noexcept
{
    if (!folder->folder || folder->enumerated || !folder->handle)
        return;
    folder->childrenKnown = false;
    TVITEMW row = {};
    row.mask = TVIF_HANDLE | TVIF_CHILDREN;
    row.hItem = folder->handle;
    row.cChildren = I_CHILDRENCALLBACK;
    SendMessageW(host.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    RECT area = {};
    if (TreeView_GetItemRect(host.treeView(), folder->handle, &area, FALSE))
        InvalidateRect(host.treeView(), &area, TRUE);
}

void Live::rename(Folder& folder, const std::wstring& from, const std::wstring& to)
{
    const UINT id = folder.id;
    Node* existing = childNamed(folder, lowered(from));
    std::unique_ptr<Node> found = entryOnDisk(folder, to);
    Folder* still = folderOf(id);
    if (!still || Model::gone(still->node))
        return;
    Node* clash = childNamed(*still, lowered(to));
    if (!existing || !found || (clash && clash != existing) || existing->folder != found->folder) {
        merge(*still, existing, nullptr);
        if ((still = folderOf(id)) != nullptr)
            merge(*still, childNamed(*still, lowered(to)), std::move(found));
        return;
    }
    // The node stays, with its rows below, its expansion and its selection; it moves to its
    // sorted place.
    still->byName.erase(lowered(from));
    replaceItem(existing, found->item);
    still->byName[lowered(to)] = existing;
    auto& list = existing->parent->children;
    const auto at = std::find_if(list.begin(), list.end(), [existing](const auto& c) { return c.get() == existing; });
    if (at == list.end())
        return;
    std::unique_ptr<Node> moved = std::move(*at);
    list.erase(at);
    IShellFolder* order = moved->item->parentFolder();
    const auto place = std::upper_bound(list.begin(), list.end(), moved, [order](const auto& a, const auto& b) {
        return Model::shownBefore(order, *a, *b);
    });
    list.insert(place, std::move(moved));
    resortRows(existing->parent);
}

// ---- Rows ----------------------------------------------------------------------------------

void Live::insertChild(Folder& folder, std::unique_ptr<Node> child)
{
    Node* parent = folder.node;
    auto& list = parent->children;
    IShellFolder* order = child->item->parentFolder();
    size_t pos = list.size();
    if (!list.empty() && !Model::shownBefore(order, *list.back(), *child))
        pos = std::upper_bound(list.begin(), list.end(), child,
                               [order](const auto& a, const auto& b) { return Model::shownBefore(order, *a, *b); }) -
              list.begin();
    HTREEITEM after = TVI_LAST;
    if (pos > 0)
        after = list[pos - 1]->handle;
    else if (parent->handle)
        after = TVI_FIRST;
    else if (!list.empty() && list[0]->handle) {
        // A hidden root's first row: after the row before its present first one.
        const HTREEITEM before = TreeView_GetPrevSibling(host.treeView(), list[0]->handle);
        after = before ? before : TVI_FIRST;
    }
    Node* raw = child.get();
    raw->level = parent->handle ? parent->level + 1 : 0;
    // Named as the listing names its rows: asking the shell for each name when the tree view
    // lays the rows out would cost more than the rest of the change.
    if (folder.fileSystem < 0)
        folder.fileSystem = (parent->item->attributesOf(SFGAO_FILESYSTEM) & SFGAO_FILESYSTEM) ? 1 : 0;
    if (folder.fileSystem) {
        if (!names)
            names = std::make_unique<FileNames>();
        Model::nameFromFile(raw, *names);
    }
    const std::wstring key = keyOf(raw);
    list.insert(list.begin() + pos, std::move(child));
    if (FAILED(host.insertRow(raw, parent->handle ? parent->handle : TVI_ROOT, after))) {
        list.erase(list.begin() + pos);
        return;
    }
    if (folder.indexed)
        folder.byName[key] = raw;
    if (list.size() == 1)
        setExpando(parent);
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnItemAdded(raw->item.get(), FALSE);
}

void Live::removeChild(Folder& folder, Node* child) noexcept
{
    Node* parent = folder.node;
    HWND tree = host.treeView();
    // The selection in what goes moves to the folder, as in Explorer.
    for (Node* node = host.nodeOf(TreeView_GetSelection(tree)); node; node = node->parent) {
        if (node == child) {
            TreeView_SelectItem(tree, parent->handle);
            break;
        }
    }
    for (Node* node = host.editing; node; node = node->parent) {
        if (node == child) {
            host.editing = nullptr;
            TreeView_EndEditLabelNow(tree, TRUE);
            break;
        }
    }
    // As for a root, the sink hears of the item once, after it has gone.
    const ComRef<Item> item = child->item;
    if (child->handle)
        TreeView_DeleteItem(tree, child->handle);
    auto& list = parent->children;
    const auto at = std::find_if(list.begin(), list.end(), [child](const auto& c) { return c.get() == child; });
    if (at != list.end())
        list.erase(at);
    if (list.empty())
        setExpando(parent);
    if (INameSpaceTreeControlEvents* events = host.events())
        events->OnItemDeleted(item.get(), FALSE);
}

void Live::replaceItem(Node* node, ComRef<Item> item) noexcept
{
    const IdList before = node->item->idList();
    const IdList after = item->idList();
    const UINT size = ILGetSize(before.get());
    if (size == ILGetSize(after.get()) && std::memcmp(before.get(), after.get(), size) == 0)
        return;  // nothing about it changed
    const bool rowChanged = !sameChildId(node->item->childId(), item->childId());
    node->item = std::move(item);
    if (rowChanged) {
        node->named = false;
        node->nameInRow = false;
        TVITEMW row = {};
        row.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        row.hItem = node->handle;
        row.pszText = LPSTR_TEXTCALLBACKW;
        row.iImage = row.iSelectedImage = I_IMAGECALLBACK;
        if (node->handle)
            SendMessageW(host.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    }
    // What is shown under it was watched and listed under its old path: it is watched and read
    // again under the new one. A folder not shown now is read when it is shown again.
    if (folderOf(node)) {
        unwatchTree(node);
        watch(node, true);
    }
}

void Live::setExpando(Node* folder) noexcept
{
    if (!folder->handle)
        return;
    TVITEMW row = {};
    row.mask = TVIF_HANDLE | TVIF_CHILDREN;
    row.hItem = folder->handle;
    row.cChildren = folder->children.empty() ? 0 : 1;
    SendMessageW(host.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
}

namespace {

int CALLBACK byPosition(LPARAM a, LPARAM b, LPARAM positions)
{
    const auto& place = *reinterpret_cast<const std::unordered_map<LPARAM, size_t>*>(positions);
    const auto first = place.find(a), second = place.find(b);
    if (first == place.end() || second == place.end())
        return 0;
    return first->second < second->second ? -1 : first->second > second->second ? 1 : 0;
}

} // namespace

// The rows of a folder's children follow the model's order; their own rows go with them.
void Live::resortRows(Node* parent) noexcept
{
    if (!parent->handle)
        return;  // a hidden root's rows share the top level with other roots
    try {
        std::unordered_map<LPARAM, size_t> positions;
        for (size_t i = 0; i < parent->children.size(); ++i)
            positions[reinterpret_cast<LPARAM>(parent->children[i].get())] = i;
        TVSORTCB sort = {parent->handle, byPosition, reinterpret_cast<LPARAM>(&positions)};
        SendMessageW(host.treeView(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    } catch (...) {
        // Out of memory: the rows keep their order until the folder's next change sorts them.
    }
}

} // namespace shelltree
