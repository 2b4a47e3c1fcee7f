// Copying and moving dropped files into a folder.
#include "dragdrop/FolderDrop.h"
#include <shellapi.h>
#include <shlwapi.h>

namespace shelltree {
namespace {

std::wstring parentOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool samePath(const std::wstring& a, const std::wstring& b) noexcept
{
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// Whether `path` is `folder` or lies inside it.
bool within(const std::wstring& path, const std::wstring& folder) noexcept
{
    if (samePath(path, folder))
        return true;
    return path.size() > folder.size() && path[folder.size()] == L'\\' &&
           CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// A list of paths each ended by a null, the whole ended by one more, as the file operation takes.
std::wstring doubleNullList(const std::vector<std::wstring>& paths)
{
    std::wstring list;
    for (const std::wstring& path : paths) {
        list += path;
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    return list;
}

} // namespace

std::vector<std::wstring> droppedFiles(IDataObject* data)
{
    std::vector<std::wstring> files;
    if (!data)
        return files;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(data->GetData(&format, &medium)))
        return files;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length, L'\0');
        if (length && DragQueryFileW(drop, i, &path[0], length + 1) == length)
            files.push_back(path);
    }
    ReleaseStgMedium(&medium);
    return files;
}

DWORD folderDropEffect(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD keys,
                       DWORD allowed) noexcept
{
    allowed &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
    if (files.empty() || folder.empty() || !allowed)
        return DROPEFFECT_NONE;
    bool sameDrive = true;
    try {
        for (const std::wstring& file : files) {
            if (within(folder, file) || samePath(parentOf(file), folder))
                return DROPEFFECT_NONE;
            sameDrive = sameDrive && PathGetDriveNumberW(file.c_str()) == PathGetDriveNumberW(folder.c_str());
        }
    } catch (...) {
        return DROPEFFECT_NONE;
    }
    DWORD chosen = sameDrive ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    if (keys & MK_CONTROL)
        chosen = DROPEFFECT_COPY;
    else if (keys & MK_SHIFT)
        chosen = DROPEFFECT_MOVE;
    return (allowed & chosen) ? chosen : allowed & ~chosen;
}

HRESULT dropFiles(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD effect, HWND owner)
{
    if (files.empty() || folder.empty() || (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE))
        return E_INVALIDARG;
    const std::wstring from = doubleNullList(files);
    const std::wstring to = doubleNullList({folder});
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = owner;
    operation.wFunc = effect == DROPEFFECT_MOVE ? FO_MOVE : FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR;
    const int result = SHFileOperationW(&operation);
    if (result != 0)
        return E_FAIL;  // its codes are its own, not system error codes
    return operation.fAnyOperationsAborted ? S_FALSE : S_OK;
}

} // namespace shelltree
