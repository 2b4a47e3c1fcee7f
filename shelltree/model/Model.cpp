// The node model of our tree control (see Model.h).
#include "model/Model.h"
#include "model/Names.h"
#include "model/Order.h"
#include <shlwapi.h>
#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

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

// The file name and attributes of a file-system child, and in `data` all that its ID tells of
// its file; false for any other item.
// The name is the in-folder parsing name: the ID's file-system data spells it only as the ANSI
// code page can.
bool fileOf(IShellFolder* folder, PCUITEMID_CHILD id, std::wstring& fileName, DWORD& attributes,
            WIN32_FIND_DATAW& data)
{
    if (FAILED(SHGetDataFromIDListW(folder, id, SHGDFIL_FINDDATA, &data, sizeof(data))))
        return false;
    STRRET name = {};
    wchar_t text[MAX_PATH];
    if (FAILED(folder->GetDisplayNameOf(id, SHGDN_INFOLDER | SHGDN_FORPARSING, &name)) ||
        FAILED(StrRetToBufW(&name, id, text, ARRAYSIZE(text))))
        return false;
    fileName = text;
    attributes = data.dwFileAttributes;
    return true;
}

// A read-only or system folder may name itself in its desktop.ini: the shell names those.
bool mayNameItself(DWORD attributes) noexcept
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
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

bool Model::inFileSystem(Node* node) noexcept
{
    return (node->item->attributesOf(SFGAO_FILESYSTEM) & SFGAO_FILESYSTEM) != 0;
}

HRESULT Model::listChildren(Node* node, HWND owner, bool junctions, std::vector<std::unique_ptr<Node>>& shown,
                            FolderBaseline* read)
{
    Root* root = node->root;
    ComRef<IShellFolder> folder;
    HRESULT hr = binder.bind(node->item.get(), folder.put());
    if (FAILED(hr))
        return hr;
    // In a file-system folder the names and the order come from the file names; elsewhere
    // (virtual items, the desktop's mix) the folder is asked.
    const bool files = inFileSystem(node);
    read = files ? read : nullptr;
    const SHCONTF flags = enumFlags(node);
    if (read) {
        GetSystemTimeAsFileTime(&read->readFrom);
        read->folders = (flags & SHCONTF_FOLDERS) != 0;
        read->files = (flags & SHCONTF_NONFOLDERS) != 0;
        read->hidden = (flags & SHCONTF_INCLUDEHIDDEN) != 0;
    }
    ComRef<IEnumIDList> ids;
    hr = folder->EnumObjects(owner, flags, ids.put());
    if (hr != S_OK || !ids)
        return FAILED(hr) ? hr : S_OK;

    const auto folderList = node->item->folderIds();
    if (!folderList)
        return E_OUTOFMEMORY;
    // The children's paths for the filter are made from the folder's.
    ChildPaths paths;
    if (files && root->filter)
        paths.folder = fileSystemPath(node->item.get());
    FileNames names;
    std::vector<std::string> keys;
    bool keyed = files;
    PITEMID_CHILD childId = nullptr;
    while (!root->removed && ids->Next(1, &childId, nullptr) == S_OK) {
        std::unique_ptr<Node> child;
        ChildFile file;
        hr = makeChild(node, folder.get(), folderList, childId, junctions, files ? &paths : nullptr, file, child);
        if (FAILED(hr))
            return hr;
        if (read && file.known)  // whatever the filter decided
            read->entries.add(file.name.c_str(), {file.attributes, {}, file.written, file.size, 0});
        if (!child)
            continue;
        if (keyed && file.known) {
            keys.push_back(sortKey(file.name.c_str()));
            child->named = !mayNameItself(file.attributes);
            if (child->named)
                child->name = names.displayName(file.name.c_str(), (file.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } else {
            keyed = false;
        }
        shown.push_back(std::move(child));
    }
    sortChildren(folder.get(), shown, keyed ? &keys : nullptr);
    if (read)
        read->complete = !root->removed;
    return S_OK;
}

HRESULT Model::makeChild(Node* node, IShellFolder* folder, const std::shared_ptr<const FolderIds>& folderList,
                         PITEMID_CHILD childId, bool junctions, ChildPaths* paths, ChildFile& file,
                         std::unique_ptr<Node>& made)
{
    constexpr SFGAOF asked = SFGAO_FOLDER | SFGAO_STREAM | SFGAO_FILESYSTEM;
    SFGAOF attributes = asked;
    if (FAILED(folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD*>(&childId), &attributes)))
        attributes = 0;
    ComRef<Item> item;
    HRESULT hr = Item::createChild(folder, folderList, childId, attributes, asked, item.put());
    if (FAILED(hr))
        return hr;
    WIN32_FIND_DATAW data;
    file.known = paths && fileOf(folder, item->childId(), file.name, file.attributes, data);
    if (file.known) {
        file.written = data.ftLastWriteTime;
        file.size = data.nFileSizeLow;
    }
    Root* root = node->root;
    if (root->filter) {
        const std::wstring path = file.known ? madePath(folder, item->childId(), *paths, file.name) : std::wstring();
        const Item::PathLent lent(item.get(), path.empty() ? nullptr : &path);
        if (root->filter->IncludeItem(item.get()) != S_OK)
            return S_OK;
    }
    made = std::make_unique<Node>();
    made->parent = node;
    made->root = root;
    made->level = node->handle ? node->level + 1 : 0;
    made->folder = (attributes & SFGAO_FOLDER) && (junctions || !(attributes & SFGAO_STREAM));
    made->item = std::move(item);
    return S_OK;
}

// The child's path made from its folder's, empty when the folder is to be asked: the first
// child of each folder is checked against the folder's own answer, and a folder that spells
// its children's paths otherwise (a junction to another place) is asked for every child.
std::wstring Model::madePath(IShellFolder* folder, PCUITEMID_CHILD id, ChildPaths& paths, const std::wstring& fileName)
{
    if (paths.folder.empty())
        return std::wstring();
    std::wstring path = childPath(paths.folder, fileName);
    if (paths.checked)
        return path;
    paths.checked = true;
    STRRET name = {};
    LPWSTR answer = nullptr;
    if (FAILED(folder->GetDisplayNameOf(id, SHGDN_FORPARSING, &name)) || FAILED(StrRetToStrW(&name, id, &answer)) ||
        path != answer) {
        paths.folder.clear();
        path.clear();
    }
    CoTaskMemFree(answer);
    return path;
}

// An entry found later (the live tree) is made as its folder's enumeration makes one.
HRESULT Model::makeChild(Node* node, IShellFolder* folder, PCUITEMID_CHILD childId, bool junctions,
                         std::unique_ptr<Node>& made)
{
    made.reset();
    const auto folderList = node->item->folderIds();
    PITEMID_CHILD own = ILClone(childId);
    if (!folderList || !own) {
        ILFree(own);
        return E_OUTOFMEMORY;
    }
    ChildFile file;
    const HRESULT hr = makeChild(node, folder, folderList, own, junctions, nullptr, file, made);
    if (FAILED(hr))
        return hr;
    return made ? S_OK : S_FALSE;
}

// The root's enumeration flags, or those its filter asks for this folder.
SHCONTF Model::enumFlags(Node* node)
{
    Root* root = node->root;
    SHCONTF flags = root->flags;
    if (root->filter) {
        SHCONTF asked = flags;
        if (SUCCEEDED(root->filter->GetEnumFlagsForItem(node->item.get(), &asked)))
            flags = asked;
    }
    // Hidden items are enumerated too: whether they show is the filter's decision.
    return flags | SHCONTF_INCLUDEHIDDEN | SHCONTF_INCLUDESUPERHIDDEN;
}

// Folders first, then in the folder's own order: by the children's keys where every child has
// one (`keys`, in the order of `shown`), else by asking the folder.
void Model::sortChildren(IShellFolder* order, std::vector<std::unique_ptr<Node>>& shown,
                         const std::vector<std::string>* keys)
{
    if (!keys) {
        std::stable_sort(shown.begin(), shown.end(),
                         [order](const auto& a, const auto& b) { return shownBefore(order, *a, *b); });
        return;
    }
    std::vector<size_t> sequence(shown.size());
    std::iota(sequence.begin(), sequence.end(), size_t(0));
    std::stable_sort(sequence.begin(), sequence.end(), [&shown, keys](size_t a, size_t b) {
        if (shown[a]->folder != shown[b]->folder)
            return shown[a]->folder;
        return (*keys)[a] < (*keys)[b];
    });
    std::vector<std::unique_ptr<Node>> sorted;
    sorted.reserve(shown.size());
    for (size_t i : sequence)
        sorted.push_back(std::move(shown[i]));
    shown.swap(sorted);
}

bool Model::shownBefore(IShellFolder* order, const Node& a, const Node& b) noexcept
{
    if (a.folder != b.folder)
        return a.folder;
    const HRESULT compared = order->CompareIDs(0, a.item->childId(), b.item->childId());
    return SUCCEEDED(compared) && static_cast<short>(HRESULT_CODE(compared)) < 0;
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

void Model::nameFromFile(Node* child, FileNames& names)
{
    std::wstring fileName;
    DWORD attributes = 0;
    WIN32_FIND_DATAW data;
    if (!fileOf(child->item->parentFolder(), child->item->childId(), fileName, attributes, data) ||
        mayNameItself(attributes))
        return;
    child->name = names.displayName(fileName.c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    child->named = true;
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
