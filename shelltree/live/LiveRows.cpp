// The live tree's rows (see Live.h): children inserted in their sorted place, removed, given a
// new item, their expandos and order kept as the model has them.
#include "live/LiveFolder.h"
#include "model/Names.h"
#include "view/Rows.h"
#include <algorithm>
#include <cstring>
#include <utility>

namespace shelltree {
namespace {

// Both items name the same file-system path; false when either has none.
bool samePath(Item* a, Item* b) noexcept
{
    try {
        const std::wstring path = fileSystemPath(a);
        return !path.empty() && path == fileSystemPath(b);
    } catch (...) {
        return false;
    }
}

} // namespace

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
        const HTREEITEM before = TreeView_GetPrevSibling(rows.treeView(), list[0]->handle);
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
    if (FAILED(rows.insertRow(raw, parent->handle ? parent->handle : TVI_ROOT, after))) {
        list.erase(list.begin() + pos);
        return;
    }
    if (folder.indexed)
        folder.byName[key] = raw;
    if (list.size() == 1)
        setExpando(parent);
    if (INameSpaceTreeControlEvents* events = rows.events())
        events->OnItemAdded(raw->item.get(), FALSE);
}

void Live::removeChild(Folder& folder, Node* child) noexcept
{
    Node* parent = folder.node;
    HWND tree = rows.treeView();
    // The selection in what goes moves to the folder, as in Explorer.
    for (Node* node = rows.nodeOf(TreeView_GetSelection(tree)); node; node = node->parent) {
        if (node == child) {
            TreeView_SelectItem(tree, parent->handle);
            break;
        }
    }
    for (Node* node = rows.activity().editing; node; node = node->parent) {
        if (node == child) {
            rows.activity().editing = nullptr;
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
    if (INameSpaceTreeControlEvents* events = rows.events())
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
    // An entry written to (a rename inside it changes its write time, which its ID holds) is
    // still the folder its watch reads: watched afresh, it would drop the records waiting, and
    // a rename among them would come back as a deletion and an addition.
    const bool moved = !samePath(node->item.get(), item.get());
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
            SendMessageW(rows.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    }
    // What is shown under it was watched and listed under its old path: it is watched and read
    // again under the new one. A folder not shown now is read when it is shown again. An
    // expanded folder below a renamed root may have no watch: the root's own rewatch tried it
    // under its old path, before the root's pass gave it its new item here.
    const bool expanded = node->enumerated && node->handle &&
                          (TreeView_GetItemState(rows.treeView(), node->handle, TVIS_EXPANDED) & TVIS_EXPANDED);
    if (moved && (folderOf(node) || expanded)) {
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
    SendMessageW(rows.treeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&row));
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
        SendMessageW(rows.treeView(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    } catch (...) {
        // Out of memory: the rows keep their order until the folder's next change sorts them.
    }
}

} // namespace shelltree
