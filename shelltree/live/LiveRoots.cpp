// The live tree's roots (see Live.h): the folder that holds a shown root's folder is
// watched, one watch for every root it holds. A root whose folder is deleted goes as RemoveRoot
// removes it; a rename gives the root its new item and keeps its node; a change to the folder's
// own entries has a root not yet listed decide its expando again (a listed one has its own watch).
#include "live/Live.h"
#include "view/Rows.h"
#include <shlobj.h>
#include <algorithm>

namespace shelltree {
namespace {

std::wstring lowerCase(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool exists(const std::wstring& path) noexcept { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

void Live::watchRoot(Node* root) noexcept
{
    if (!watcher || !root)
        return;
    try {
        const std::wstring path = fileSystemPath(root->item.get());
        const size_t cut = path.find_last_of(L'\\');
        if (cut == std::wstring::npos || cut == 0 || cut + 1 >= path.size())
            return;  // a drive's root, or no file-system folder: nothing holds it on disk
        const std::wstring parent = path.substr(0, cut);  // "C:" for "C:\\x": listed as "C:\\*"
        const std::wstring name = lowerCase(path.substr(cut + 1));
        for (auto& entry : parents) {
            if (lstrcmpiW(entry.second->path.c_str(), parent.c_str()) == 0) {
                entry.second->roots.emplace_back(root, name);
                return;
            }
        }
        auto watched = std::make_unique<RootParent>();
        watched->path = parent;
        watched->roots.emplace_back(root, name);
        const UINT id = watcher->watch(parent);
        if (id)
            parents.emplace(id, std::move(watched));
    } catch (...) {
        // Without memory the root stays as it is, as before.
    }
}

void Live::forgetRoot(Node* root) noexcept
{
    for (auto entry = parents.begin(); entry != parents.end(); ++entry) {
        auto& roots = entry->second->roots;
        const auto at = std::find_if(roots.begin(), roots.end(), [root](const auto& r) { return r.first == root; });
        if (at == roots.end())
            continue;
        roots.erase(at);
        if (roots.empty()) {
            const UINT id = entry->first;
            parents.erase(entry);
            if (watcher)
                watcher->unwatch(id);
            if (queue)
                queue->forget(id);
        }
        return;
    }
}

// One record of a roots' parent folder, or an overflow (every root is looked at).
void Live::rootParentChanged(const FolderChange& change)
{
    const auto found = parents.find(change.folder);
    if (found == parents.end())
        return;
    const std::wstring parent = found->second->path;
    const std::wstring name = lowerCase(change.name);
    std::vector<std::pair<Node*, std::wstring>> concerned;
    for (const auto& root : found->second->roots)
        if (change.kind == FolderChange::Kind::overflow || root.second == name)
            concerned.push_back(root);
    for (const auto& root : concerned) {
        // Each step may remove roots: only those still watched are touched.
        const auto still = parents.find(change.folder);
        if (still == parents.end())
            return;
        const auto& roots = still->second->roots;
        if (std::none_of(roots.begin(), roots.end(), [&root](const auto& r) { return r.first == root.first; }))
            continue;
        const std::wstring path = parent + L"\\" + root.second;
        if (change.kind == FolderChange::Kind::renamed && exists(parent + L"\\" + change.newName))
            rootRenamed(root.first, parent + L"\\" + change.newName);
        else if (!exists(path))
            rootGone(root.first);
        else if (change.kind == FolderChange::Kind::modified)
            redecideExpando(root.first);
    }
}

// As RemoveRoot removes it: the sink hears of the root once, after it has gone.
void Live::rootGone(Node* root) noexcept
{
    const auto& roots = rows.model().roots();
    for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i]->node.get() == root) {
            rows.removeRoot(i);
            return;
        }
    }
}

void Live::rootRenamed(Node* root, const std::wstring& path)
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr)) || !list)
        return;
    ComRef<Item> item;
    const HRESULT hr = Item::createFromIdList(list, item.put());
    ILFree(list);
    if (FAILED(hr))
        return;
    for (auto& entry : parents)
        for (auto& watched : entry.second->roots)
            if (watched.first == root)
                watched.second = lowerCase(path.substr(path.find_last_of(L'\\') + 1));
    replaceItem(root, item);
}

} // namespace shelltree
