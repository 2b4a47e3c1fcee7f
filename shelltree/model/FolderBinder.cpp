// Binding the folders the tree lists (see FolderBinder.h).
#include "model/FolderBinder.h"
#include <shlguid.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <cwchar>

namespace shelltree {
namespace {

bool isFileSystemFolderClass(IShellFolder* folder) noexcept
{
    ComRef<IPersist> persist;
    CLSID kind = {};
    return SUCCEEDED(folder->QueryInterface(IID_PPV_ARGS(persist.put()))) && SUCCEEDED(persist->GetClassID(&kind)) &&
           IsEqualCLSID(kind, CLSID_ShellFSFolder);
}

// The path of a child of a file-system folder that is a plain directory, with its attributes;
// false for anything that might be a junction or a link.
bool plainDirectory(IShellFolder* parent, PCUITEMID_CHILD child, PERSIST_FOLDER_TARGET_INFO& target) noexcept
{
    WIN32_FIND_DATAW data;
    if (FAILED(SHGetDataFromIDListW(parent, child, SHGDFIL_FINDDATA, &data, sizeof(data))))
        return false;
    constexpr DWORD special = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & special))
        return false;
    STRRET name = {};
    if (FAILED(parent->GetDisplayNameOf(child, SHGDN_FORPARSING, &name)) ||
        FAILED(StrRetToBufW(&name, child, target.szTargetParsingName, ARRAYSIZE(target.szTargetParsingName))))
        return false;
    const wchar_t* path = target.szTargetParsingName;
    const wchar_t* last = std::wcsrchr(path, L'\\');
    const bool driveOrShare = path[0] && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'));
    if (!driveOrShare || !last || !last[1] || std::wcsstr(last, L".{"))
        return false;
    target.dwAttributes = data.dwFileAttributes;
    target.csidl = -1;
    return true;
}

} // namespace

HRESULT FolderBinder::bind(Item* item, IShellFolder** folder) noexcept
{
    *folder = nullptr;
    if (SUCCEEDED(makePlain(item, folder)))
        return S_OK;
    return item->bindFolder(folder);
}

HRESULT FolderBinder::makePlain(Item* item, IShellFolder** folder) noexcept
{
    constexpr SFGAOF kind = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;
    PCUITEMID_CHILD child = item->childId();
    IShellFolder* parent = item->parentFolder();
    PERSIST_FOLDER_TARGET_INFO target = {};
    if (ILIsEmpty(child) || item->attributesOf(kind) != (SFGAO_FOLDER | SFGAO_FILESYSTEM) ||
        !isFileSystemFolderClass(parent) || !plainDirectory(parent, child, target))
        return E_NOTIMPL;
    if (!factory && (unavailable || FAILED(CoGetClassObject(CLSID_ShellFSFolder, CLSCTX_INPROC_SERVER, nullptr,
                                                            IID_PPV_ARGS(factory.put()))))) {
        unavailable = true;
        return E_NOTIMPL;
    }
    const IdList absolute = item->idList();
    ComRef<IPersistFolder3> made;
    if (!absolute || FAILED(factory->CreateInstance(nullptr, IID_PPV_ARGS(made.put()))) ||
        FAILED(made->InitializeEx(nullptr, absolute.get(), &target)))
        return E_NOTIMPL;
    return made->QueryInterface(IID_PPV_ARGS(folder));
}

} // namespace shelltree
