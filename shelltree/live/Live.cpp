// The live tree (see Live.h). Every change is applied by looking at the entry as it is
// on disk now, so records may come twice or late without harm; a pass over a whole folder
// (after an overflow or a burst) merges what the enumeration gives with the rows there are.
#include "live/LiveFolder.h"
#include "view/Rows.h"
#include "model/Names.h"
#include <shlwapi.h>
#include <algorithm>
#include <cstring>
#include <utility>

namespace shelltree {
namespace {

std::wstring lowered(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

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

} // namespace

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

bool sameChildId(PCUITEMID_CHILD a, PCUITEMID_CHILD b) noexcept
{
    return a->mkid.cb == b->mkid.cb && std::memcmp(a, b, a->mkid.cb) == 0;
}

Live::Live(Rows& owner, NodeWatcher* after) noexcept : rows(owner), next(after) {}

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

void Live::stop() noexcept
{
    forgetQuiet();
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
        folders[id]->path = !path.empty();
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
                (TreeView_GetItemState(rows.treeView(), child->handle, TVIS_EXPANDED) & TVIS_EXPANDED))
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
    const SHCONTF flags = rows.model().enumFlags(folder.node);
    if (!(flags & ((attributes & SFGAO_FOLDER) ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)))
        return nullptr;
    std::unique_ptr<Node> made;
    const bool junctions = (rows.style() & NSTCS_ALLOWJUNCTIONS) != 0;
    if (rows.model().makeChild(folder.node, shell, childId, junctions, made) != S_OK)
        return nullptr;
    return made;
}

// A removal is taken as seen, not checked on disk: an entry made again since is in the
// watcher's next look, while a row kept for it would stand for an entry the watcher saw go.
void Live::reconcile(Folder& folder, const std::wstring& name, bool removed)
{
    const UINT id = folder.id;
    std::unique_ptr<Node> found = removed ? nullptr : entryOnDisk(folder, name);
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
    SendMessageW(rows.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    RECT area = {};
    if (TreeView_GetItemRect(rows.treeView(), folder->handle, &area, FALSE))
        InvalidateRect(rows.treeView(), &area, TRUE);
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

} // namespace shelltree
