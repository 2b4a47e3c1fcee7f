// Files dropped onto a file-system folder: the effect the keys choose and the copy or move
// itself. Wine's own folder drop target reports such a drop as done without moving anything
// (and binds to the parent folder), so our tree does this work for file-system folders.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <string>
#include <vector>

namespace shelltree {

// The file-system paths a data object carries (CF_HDROP); empty when it carries none.
std::vector<std::wstring> droppedFiles(IDataObject* data);

// The effect dropping `files` into `folder` takes with the keys held, as Explorer chooses it:
// Ctrl copies, Shift moves, otherwise a move within one drive and a copy across drives; the
// choice falls back to the other of the two where `allowed` lacks it. None when a file would
// land on itself or in the folder it is in already, or the folder is one of the files.
DWORD folderDropEffect(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD keys,
                       DWORD allowed) noexcept;

// Copies or moves `files` into `folder` with the shell's file operation (undo kept, the
// usual questions asked of `owner`). S_OK when it was done, S_FALSE when it was cancelled.
HRESULT dropFiles(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD effect, HWND owner);

} // namespace shelltree
