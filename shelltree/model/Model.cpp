// The node model of our tree control (see Model.h).
#include "model/Model.h"
#include "model/Names.h"
#include <shlwapi.h>
#include <algorithm>
#include <cstring>
#include <new>

namespace shelltree {
namespace {

// Whether a file-system folder holds any entry (only folders count when `foldersOnly`); true
// when it cannot be read, so that opening it says so. A row is drawn meanwhile, so a folder
// of many files is not read to its end for a subfolder: past `enough` entries it may have one,
// and opening it tells.
bool directoryHasEntries(const wchar_t* path, bool foldersOnly) noexcept
{
    constexpr int enough = 2048;
    int read = 0;
    WIN32_FIND_DATAW data;
    const std::wstring pattern = std::wstring(path) + L"\\*";
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                   foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_NO_MORE_FILES;
    bool found = false;
    do {
        const bool dots = lstrcmpW(data.cFileName, L".") == 0 || lstrcmpW(data.cFileName, L"..") == 0;
        found = !dots && (!foldersOnly || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY));
    } while (!found && ++read < enough && FindNextFileW(find, &data));
    FindClose(find);
    return found || read >= enough;
}

} // namespace

NodeName& NodeName::operator=(const wchar_t* name)
{
    const size_t length = lstrlenW(name) + 1;
    auto made = std::make_unique<wchar_t[]>(length);
    std::memcpy(made.get(), name, length * sizeof(wchar_t));
    text = std::move(made);
    return *this;
}

Node::~Node()
{
    if (root && root->watcher)
        root->watcher->nodeGone(this);
}

Model::Guard::~Guard()
{
    if (--model.busyDepth == 0)
        model.retired.clear();
}

Root* Model::addRoot(size_t index, ComRef<Item> item, SHCONTF flags, NSTCROOTSTYLE style, IShellItemFilter* filter)
{
    auto root = std::make_unique<Root>();
    root->flags = flags;
    root->style = style;
    root->filter = filter;
    root->watcher = watcher;
    root->node = std::make_unique<Node>();
    Node* node = root->node.get();
    node->root = root.get();
    node->folder = (item->attributesOf(SFGAO_FOLDER) & SFGAO_FOLDER) != 0;
    LPWSTR name = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name))) {
        node->name = name;
        CoTaskMemFree(name);
    }
    node->named = true;
    node->item = std::move(item);
    index = std::min(index, list.size());
    list.insert(list.begin() + index, std::move(root));
    return list[index].get();
}

std::unique_ptr<Root> Model::takeRoot(size_t index) noexcept
{
    std::unique_ptr<Root> root = std::move(list[index]);
    list.erase(list.begin() + index);
    root->removed = true;
    return root;
}

void Model::retire(std::unique_ptr<Root> root) noexcept
{
    if (busyDepth == 0)
        return;
    try {
        retired.push_back(std::move(root));
    } catch (const std::bad_alloc&) {
        // Nothing better to do than free it now; callers hold no pointers into it then.
    }
}

void Model::clear() noexcept
{
    for (auto& root : list)
        root->removed = true;
    binder.release();
    std::vector<std::unique_ptr<Root>> gone;
    gone.swap(list);
    for (auto& root : gone)
        retire(std::move(root));
}

int Model::rootIndexOf(PCIDLIST_ABSOLUTE target) const noexcept
{
    for (size_t i = 0; i < list.size(); ++i)
        if (sameIdList(list[i]->node->item->idList().get(), target))
            return static_cast<int>(i);
    return -1;
}

// The child whose own ID is `id`: the same bytes, or else the same item to the folder.
Node* Model::childWithId(Node* node, PCUIDLIST_RELATIVE id)
{
    const USHORT size = id->mkid.cb;
    for (auto& child : node->children) {
        PCUITEMID_CHILD own = child->item->childId();
        if (own->mkid.cb == size && std::memcmp(own, id, size) == 0)
            return child.get();
    }
    IdList single(reinterpret_cast<PIDLIST_ABSOLUTE>(ILCloneFirst(id)));
    if (!single)
        return nullptr;
    for (auto& child : node->children) {
        const HRESULT hr = child->item->parentFolder()->CompareIDs(
            0, child->item->childId(), reinterpret_cast<PCUIDLIST_RELATIVE>(single.get()));
        if (SUCCEEDED(hr) && HRESULT_CODE(hr) == 0)
            return child.get();
    }
    return nullptr;
}

HRESULT Model::find(PCIDLIST_ABSOLUTE target, Node** found, Node** pending) const
{
    *found = *pending = nullptr;
    for (const auto& root : list) {
        Node* node = root->node.get();
        const IdList rootIdList = node->item->idList();
        PCIDLIST_ABSOLUTE rootList = rootIdList.get();
        if (!rootList)
            return E_OUTOFMEMORY;
        if (sameIdList(rootList, target)) {
            *found = node;
            return S_OK;
        }
        if (!ILIsParent(rootList, target, FALSE))
            continue;
        // Walk down one ID at a time; a folder on the way that was never shown stops the walk.
        PCUIDLIST_RELATIVE rest = ILFindChild(const_cast<PIDLIST_ABSOLUTE>(rootList), target);
        while (rest && !ILIsEmpty(rest)) {
            if (!node->enumerated) {
                *pending = node;
                return S_FALSE;
            }
            node = childWithId(node, rest);
            if (!node)
                return E_INVALIDARG;
            rest = ILNext(rest);
        }
        *found = node;
        return S_OK;
    }
    return E_INVALIDARG;
}

const wchar_t* Model::displayName(Node* node)
{
    if (node->named && !node->nameInRow)
        return node->name.c_str();
    node->named = true;
    node->nameInRow = false;
    STRRET name = {};
    wchar_t text[MAX_PATH] = L"";
    Item* item = node->item.get();
    if (SUCCEEDED(item->parentFolder()->GetDisplayNameOf(item->childId(), SHGDN_INFOLDER | SHGDN_NORMAL, &name)))
        StrRetToBufW(&name, item->childId(), text, ARRAYSIZE(text));
    node->name = text;
    return node->name.c_str();
}

bool Model::mayHaveChildren(Node* node) noexcept
{
    if (!node->folder)
        return false;
    if (node->enumerated)
        return !node->children.empty();
    if (node->childrenKnown)
        return node->childrenLikely;
    node->childrenKnown = true;
    Item* item = node->item.get();
    STRRET name = {};
    wchar_t path[MAX_PATH] = L"";
    const bool fileSystem = (item->attributesOf(SFGAO_FILESYSTEM) & SFGAO_FILESYSTEM) && !ILIsEmpty(item->childId()) &&
                            SUCCEEDED(item->parentFolder()->GetDisplayNameOf(item->childId(), SHGDN_FORPARSING, &name)) &&
                            SUCCEEDED(StrRetToBufW(&name, item->childId(), path, ARRAYSIZE(path)));
    // A file-system folder is read directly, which costs little; any other folder says whether it
    // has subfolders.
    if (fileSystem)
        node->childrenLikely = directoryHasEntries(path, !(node->root->flags & SHCONTF_NONFOLDERS));
    else
        node->childrenLikely = (item->attributesOf(SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER) != 0;
    return node->childrenLikely;
}

} // namespace shelltree
