// A dropped item that meets an entry of its own name in the folder it is dropped into, and
// the question that asks the user what to do about it, as Explorer asks ("Replace or Skip
// Files"). Only a file meeting a file can be replaced; any other meeting is refused.
#pragma once
#include <windows.h>
#include <string>

namespace shelltree {

struct DropConflict {
    std::wstring source;     // the dropped item
    std::wstring existing;   // the entry of its name in the folder
    bool sourceIsFolder = false;
    bool existingIsFolder = false;
    DWORD effect = DROPEFFECT_NONE;  // DROPEFFECT_COPY or DROPEFFECT_MOVE

    // Whether replacing is offered: a file onto a file. A folder is never merged or replaced
    // and a file never takes a folder's place.
    bool replaceable() const noexcept { return !sourceIsFolder && !existingIsFolder; }
};

enum class ConflictAnswer { replace, skip, cancel };

// Asks with a message box owned by `owner`, naming the item and both folders: Yes replaces,
// No skips, Cancel stops the drop; for a conflict that cannot be replaced, OK skips and Cancel
// stops. Skip when the box cannot be shown.
ConflictAnswer askAboutConflict(HWND owner, const DropConflict& conflict) noexcept;

} // namespace shelltree
