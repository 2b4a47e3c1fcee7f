// The icons of the tree's rows (see Icons.h).
#include "view/Icons.h"
#include "view/IconThread.h"
#include "base/Microseconds.h"
#include <shlwapi.h>
#include <string>
#include <unordered_set>

namespace shelltree {
namespace {

// The system's generic folder or document icon, shown until an item is first drawn.
int placeholderIcon(bool folder) noexcept
{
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

// Icon lookups one paint may make itself before it leaves the rest to the icon thread.
constexpr LONGLONG iconBudget = 4000;

// The kinds of file (extensions) whose icon this process has had looked up: the system image
// list holds it since, so the next file of the kind is answered at once. The first file of a
// kind may need its icon extracted, which can take long.
SRWLOCK kindsLock = SRWLOCK_INIT;
std::unordered_set<std::wstring> kindsLookedUp;

std::wstring kindOf(const WIN32_FIND_DATAW& data)
{
    std::wstring kind = PathFindExtensionW(data.cFileName);
    CharLowerBuffW(&kind[0], static_cast<DWORD>(kind.size()));
    return kind;
}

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

void kindIsLookedUp(const WIN32_FIND_DATAW& data) noexcept
{
    try {
        const std::wstring kind = kindOf(data);
        AcquireSRWLockExclusive(&kindsLock);
        try {
            kindsLookedUp.insert(kind);
        } catch (...) {
            // Out of memory: the kind's next icon is looked up on the icon thread again.
        }
        ReleaseSRWLockExclusive(&kindsLock);
    } catch (...) {
        // Out of memory for the kind's name: the same.
    }
}

// The file-system data of the item's own ID, when it has any.
bool fileDataOf(Item* item, WIN32_FIND_DATAW& data) noexcept
{
    return !ILIsEmpty(item->childId()) &&
           SUCCEEDED(SHGetDataFromIDListW(item->parentFolder(), item->childId(), SHGDFIL_FINDDATA, &data,
                                          sizeof(data)));
}

} // namespace

void Icons::attach(HWND hostWindow, HWND treeWindow) noexcept
{
    if (!host && hostWindow)
        holdIcons();
    else if (host && !hostWindow)
        releaseIcons();
    host = hostWindow;
    tree = treeWindow;
}

void Icons::detach() noexcept
{
    if (host) {
        forgetIcons(host);
        releaseIcons();
    }
    host = tree = nullptr;
}

Icons::Painting::Painting(Icons& owner) noexcept : icons(owner)
{
    if (icons.paintDepth++ == 0)
        icons.paintIconTime = 0;
}

bool Icons::rowIcons(Node* node, INameSpaceTreeControlEvents* events, int& image, int& selected) noexcept
{
    int normal = -1, open = -1;
    bool final = paintDepth > 0;
    if (!events || events->OnGetDefaultIconIndex(node->item.get(), &normal, &open) != S_OK || normal < 0) {
        final = lookUp(node, normal, open);
        if (open < 0)
            open = normal;
    }
    image = normal < 0 ? 0 : normal;
    selected = open < 0 ? image : open;
    return final;
}

// The item's icon, or the stand-in while it is on its way; true when it is the item's own.
bool Icons::lookUp(Node* node, int& normal, int& open) noexcept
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
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (fileSystem && node->folder && directory && !(data.dwFileAttributes & special))
        return true;
    // Drives, virtual items, folders of their own kind and the first file of a kind may take
    // long to answer; so may anything once this paint has spent its budget. Their icons come
    // from the icon thread.
    const bool quick = fileSystem && !directory && kindLookedUp(data) && paintIconTime <= iconBudget;
    if (!quick && await(node))
        return false;
    const LONGLONG started = microseconds();
    if (ILIsEmpty(item->childId()) || node->level == 0) {
        const int icon = systemIcon(item->idList().get());
        if (icon >= 0)
            normal = open = icon;
    } else {
        normal = SHMapPIDLToSystemImageListIndex(item->parentFolder(), item->childId(), &open);
    }
    paintIconTime += microseconds() - started;
    return true;
}

bool Icons::await(Node* node) noexcept
{
    const UINT ticket = requestIcon(host, node->item->idList().get(), node->folder);
    if (!ticket)
        return false;
    try {
        awaiting.emplace(ticket, node);
    } catch (...) {
        return false;  // the answer finds no one waiting
    }
    node->iconTicket = ticket;
    iconsAwaited(1);
    return true;
}

void Icons::stopAwaiting(Node* node) noexcept
{
    if (!node->iconTicket)
        return;
    awaiting.erase(node->iconTicket);
    node->iconTicket = 0;
    iconsAwaited(-1);
}

void Icons::onAnswer(UINT ticket, LPARAM icons) noexcept
{
    const auto found = awaiting.find(ticket);
    if (found == awaiting.end())
        return;
    Node* node = found->second;
    stopAwaiting(node);
    WIN32_FIND_DATAW data = {};
    if (fileDataOf(node->item.get(), data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        kindIsLookedUp(data);
    if (!tree || !node->handle)
        return;
    const WORD normal = LOWORD(icons), open = HIWORD(icons);
    TVITEMW item = {};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node->handle;
    item.iImage = normal == noIcon ? placeholderIcon(node->folder) : normal;
    item.iSelectedImage = open == noIcon ? item.iImage : open;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void Icons::nodeGone(Node* node) noexcept
{
    stopAwaiting(node);
}

bool Icons::isAnswer(UINT msg) noexcept
{
    return msg && msg == iconMessage();
}

} // namespace shelltree
