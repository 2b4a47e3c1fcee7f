// How the model lists a folder (see Model.h): its children enumerated, made, named from their
// file names where the folder is in the file system, asked of the root's filter, and ordered.
#include "model/Model.h"
#include "model/Names.h"
#include "model/Order.h"
#include <shlwapi.h>
#include <algorithm>
#include <numeric>

namespace shelltree {
namespace {

// The file name of a file-system child, and in `data` all that its ID tells of its file; false
// for any other item. The name is the in-folder parsing name: the ID's file-system data spells
// it only as the ANSI code page can.
bool fileNameOf(IShellFolder* folder, PCUITEMID_CHILD id, wchar_t (&name)[MAX_PATH], WIN32_FIND_DATAW& data) noexcept
{
    STRRET text = {};
    return SUCCEEDED(SHGetDataFromIDListW(folder, id, SHGDFIL_FINDDATA, &data, sizeof(data))) &&
           SUCCEEDED(folder->GetDisplayNameOf(id, SHGDN_INFOLDER | SHGDN_FORPARSING, &text)) &&
           SUCCEEDED(StrRetToBufW(&text, id, name, MAX_PATH));
}

// The same, with the name and attributes apart.
bool fileOf(IShellFolder* folder, PCUITEMID_CHILD id, std::wstring& fileName, DWORD& attributes,
            WIN32_FIND_DATAW& data)
{
    wchar_t text[MAX_PATH];
    if (!fileNameOf(folder, id, text, data))
        return false;
    fileName = text;
    attributes = data.dwFileAttributes;
    return true;
}

// Windows' shell answers SFGAO_GHOSTED for a hidden file or folder; Wine's does not, so the
// file's own attribute (read at listing, else from its ID) says so too. Only for children of a
// file-system folder: a drive's ID under My Computer would be read from the drive.
bool isHiddenFile(IShellFolder* folder, PCUITEMID_CHILD id, bool read, DWORD attributes) noexcept
{
    if (read)
        return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    WIN32_FIND_DATAW data;
    return SUCCEEDED(SHGetDataFromIDListW(folder, id, SHGDFIL_FINDDATA, &data, sizeof(data))) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
}

// A read-only or system folder may name itself in its desktop.ini: the shell names those.
bool mayNameItself(DWORD attributes) noexcept
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
}

// What the baseline records of the enumeration before it starts.
void beginBaseline(FolderBaseline& read, SHCONTF flags) noexcept
{
    GetSystemTimeAsFileTime(&read.readFrom);
    read.folders = (flags & SHCONTF_FOLDERS) != 0;
    read.files = (flags & SHCONTF_NONFOLDERS) != 0;
    read.hidden = (flags & SHCONTF_INCLUDEHIDDEN) != 0;
}

// A child of a file-system folder named from its file name, which is also its sort key.
void nameByFile(Node& child, const std::wstring& name, DWORD attributes, FileNames& names,
                std::vector<std::wstring>& keys)
{
    keys.push_back(name);
    child.named = !mayNameItself(attributes);
    if (child.named)
        child.name = names.displayName(name.c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

} // namespace

bool Model::inFileSystem(Node* node) noexcept
{
    return (node->item->attributesOf(SFGAO_FILESYSTEM) & SFGAO_FILESYSTEM) != 0;
}

// The node's folder bound and its enumeration begun, with the baseline where one is read;
// S_FALSE when the folder gives no enumeration.
HRESULT Model::startListing(Node* node, HWND owner, FolderBaseline* read, ComRef<IShellFolder>& folder,
                            ComRef<IEnumIDList>& ids)
{
    HRESULT hr = binder.bind(node->item.get(), folder.put());
    if (FAILED(hr))
        return hr;
    const SHCONTF flags = enumFlags(node);
    if (read)
        beginBaseline(*read, flags);
    hr = folder->EnumObjects(owner, flags, ids.put());
    return FAILED(hr) ? hr : (hr == S_OK && ids) ? S_OK : S_FALSE;
}

HRESULT Model::listChildren(Node* node, HWND owner, bool junctions, std::vector<std::unique_ptr<Node>>& shown,
                            FolderBaseline* read)
{
    Root* root = node->root;
    // In a file-system folder the names and the order come from the file names; elsewhere
    // (virtual items, the desktop's mix) the folder is asked.
    const bool files = inFileSystem(node);
    read = files ? read : nullptr;
    ComRef<IShellFolder> folder;
    ComRef<IEnumIDList> ids;
    HRESULT hr = startListing(node, owner, read, folder, ids);
    if (hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    const auto folderList = node->item->folderIds();
    if (!folderList)
        return E_OUTOFMEMORY;
    // The children's paths for the filter are made from the folder's.
    ChildPaths paths;
    if (files && root->filter)
        paths.folder = fileSystemPath(node->item.get());
    FileNames names;
    std::vector<std::wstring> keys;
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
        keyed = keyed && file.known;
        if (keyed)
            nameByFile(*child, file.name, file.attributes, names, keys);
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
    // SFGAO_GHOSTED (a hidden item, drawn faded) is asked with the rest: one call per child.
    constexpr SFGAOF asked = SFGAO_FOLDER | SFGAO_STREAM | SFGAO_FILESYSTEM | SFGAO_GHOSTED;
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
    made->ghosted = (attributes & SFGAO_GHOSTED) ||
                    (inFileSystem(node) && isHiddenFile(folder, item->childId(), file.known, file.attributes));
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

// Folders first, then in the folder's own order: by the children's file names where every child
// has one (`keys`, in the order of `shown`), else by asking the folder.
void Model::sortChildren(IShellFolder* order, std::vector<std::unique_ptr<Node>>& shown,
                         const std::vector<std::wstring>* keys)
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
        return fileNameBefore((*keys)[a].c_str(), (*keys)[b].c_str());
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
    // Files of a file-system folder in the order their listing gave them.
    wchar_t nameA[MAX_PATH], nameB[MAX_PATH];
    WIN32_FIND_DATAW data;
    if (a.parent && inFileSystem(a.parent) && fileNameOf(order, a.item->childId(), nameA, data) &&
        fileNameOf(order, b.item->childId(), nameB, data))
        return fileNameBefore(nameA, nameB);
    const HRESULT compared = order->CompareIDs(0, a.item->childId(), b.item->childId());
    return SUCCEEDED(compared) && static_cast<short>(HRESULT_CODE(compared)) < 0;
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

} // namespace shelltree
