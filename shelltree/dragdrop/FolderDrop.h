// Files dropped onto a file-system folder: the effect the keys choose and the copy or move
// itself. Wine's own folder drop target reports such a drop as done without moving anything
// (and binds to the parent folder), so our tree does this work for file-system folders.
#pragma once
#include "dragdrop/DropConflict.h"
#include <windows.h>
#include <objidl.h>
#include <functional>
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

// What a drop did: how many of the dropped items were copied or moved, how many were left
// where they were (skipped, refused or failed).
struct DropOutcome {
    size_t done = 0;
    size_t left = 0;
};

// Copies or moves `files` into `folder`, one item after another. A same-named entry in the
// folder is never replaced without `ask` answering replace (asked once per conflict, with the
// names); a folder is never merged into a folder nor put in a file's place, nor a file in a
// folder's. Each item counts as done only when the disk shows it: a move when it is at its
// destination and gone from where it was. Answers S_OK when every item was done; S_FALSE when
// some were skipped or refused; HRESULT_FROM_WIN32(ERROR_CANCELLED) when the user stopped the
// drop (what was done before stays done); HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) when
// `folder` is gone or HRESULT_FROM_WIN32(ERROR_DIRECTORY) when it is no longer a folder, with
// nothing done; otherwise the first item's failure, the others tried all the same. `owner` owns
// the shell's progress and error windows where a folder is copied.
HRESULT dropFiles(const std::vector<std::wstring>& files, const std::wstring& folder, DWORD effect, HWND owner,
                  const std::function<ConflictAnswer(const DropConflict&)>& ask, DropOutcome* outcome = nullptr);

// The effect a drop target reports for what a drop did. A copy reports a copy when anything was
// copied. A move reports a move only when every item moved: a source that deletes what it
// believes moved then deletes nothing that is still only at the source.
DWORD reportedEffect(DWORD effect, const DropOutcome& outcome) noexcept;

} // namespace shelltree
