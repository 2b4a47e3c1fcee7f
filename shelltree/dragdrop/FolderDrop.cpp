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

namespace {

bool present(const std::wstring& path) noexcept { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool isFolder(DWORD attributes) noexcept
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HRESULT lastError() noexcept
{
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Copies or moves one item to `destination` in `folder`, which is free unless `replace` (a
// file onto a file the user agreed to replace). A file, and a folder's move within a drive, is
// one call that either happens or changes nothing; a folder copied or moved to another drive
// goes through the shell's file operation, given one item at a time (Wine's answers
// ERROR_CANCELLED to a move of several items into one folder, whatever the flags).
HRESULT transfer(const std::wstring& source, const std::wstring& destination, const std::wstring& folder,
                 bool folderItem, DWORD effect, bool replace, HWND owner)
{
    const bool move = effect == DROPEFFECT_MOVE;
    if (!folderItem) {
        const BOOL done = move ? MoveFileExW(source.c_str(), destination.c_str(),
                                             MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0))
                               : CopyFileW(source.c_str(), destination.c_str(), !replace);
        return done ? S_OK : lastError();
    }
    if (move) {
        if (MoveFileExW(source.c_str(), destination.c_str(), 0))
            return S_OK;
        if (GetLastError() != ERROR_NOT_SAME_DEVICE)
            return lastError();
    }
    const std::wstring from = doubleNullList({source});
    const std::wstring to = doubleNullList({folder});
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = owner;
    operation.wFunc = move ? FO_MOVE : FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR;
    // Its answers are its own codes, not system error codes.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted ? S_OK : E_FAIL;
}

enum class Step { done, skipped, cancelled, failed };

// One dropped item: its conflict asked about, then moved or copied, then looked for on disk.
Step dropOne(const std::wstring& source, const std::wstring& folder, DWORD effect, HWND owner,
             const std::function<ConflictAnswer(const DropConflict&)>& ask, HRESULT* failure)
{
    const DWORD attributes = GetFileAttributesW(source.c_str());
    const size_t slash = source.find_last_of(L'\\');
    if (attributes == INVALID_FILE_ATTRIBUTES || slash == std::wstring::npos || slash + 1 == source.size()) {
        *failure = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        return Step::failed;
    }
    if (within(folder, source) || samePath(parentOf(source), folder)) {
        *failure = E_INVALIDARG;
        return Step::failed;
    }
    DropConflict conflict;
    conflict.source = source;
    conflict.existing = folder + L"\\" + source.substr(slash + 1);
    conflict.sourceIsFolder = isFolder(attributes);
    conflict.effect = effect;
    const DWORD existing = GetFileAttributesW(conflict.existing.c_str());
    bool replace = false;
    if (existing != INVALID_FILE_ATTRIBUTES) {
        conflict.existingIsFolder = isFolder(existing);
        const ConflictAnswer answer = ask ? ask(conflict) : ConflictAnswer::skip;
        if (answer == ConflictAnswer::cancel)
            return Step::cancelled;
        if (answer != ConflictAnswer::replace || !conflict.replaceable())
            return Step::skipped;
        replace = true;
    }
    const HRESULT hr =
        transfer(source, conflict.existing, folder, conflict.sourceIsFolder, effect, replace, owner);
    const bool there = present(conflict.existing) && (effect != DROPEFFECT_MOVE || !present(source));
    if (SUCCEEDED(hr) && there)
        return Step::done;
    *failure = FAILED(hr) ? hr : E_FAIL;
    return Step::failed;
}

} // namespace

HRESULT dropFiles(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD effect, HWND owner,
                  const std::function<ConflictAnswer(const DropConflict&)>& ask, DropOutcome* outcome)
{
    DropOutcome counted;
    if (outcome)
        *outcome = counted;
    if (files.empty() || folder.empty() || (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE))
        return E_INVALIDARG;
    // The folder may have gone, or been replaced by a file, since the drag came over it.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    if (!isFolder(attributes))
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    HRESULT firstFailure = S_OK;
    bool cancelled = false;
    for (const std::wstring& file : files) {
        HRESULT failure = S_OK;
        const Step step = cancelled ? Step::skipped : dropOne(file, folder, effect, owner, ask, &failure);
        cancelled = cancelled || step == Step::cancelled;
        if (step == Step::done)
            ++counted.done;
        else
            ++counted.left;
        if (step == Step::failed && SUCCEEDED(firstFailure))
            firstFailure = failure;
    }
    if (outcome)
        *outcome = counted;
    if (cancelled)
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    if (FAILED(firstFailure))
        return firstFailure;
    return counted.left ? S_FALSE : S_OK;
}

DWORD reportedEffect(DWORD effect, const DropOutcome& outcome) noexcept
{
    if (effect == DROPEFFECT_COPY)
        return outcome.done ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (effect == DROPEFFECT_MOVE)
        return outcome.done && !outcome.left ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    return DROPEFFECT_NONE;
}

} // namespace shelltree
