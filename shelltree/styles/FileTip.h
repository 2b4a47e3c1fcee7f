// The info tip of a file-system item, in the form Windows' shell gives it (its type, a file's
// size, when it was last changed; a drive's free space and total size), for a shell that has
// no tip of its own: Wine's offers no IQueryInfo for its items.
#pragma once
#include <shobjidl.h>
#include <string>

namespace shelltree {

// The tip for `item`; empty when it has no file-system path or cannot be read.
std::wstring fileTip(IShellItem* item);

} // namespace shelltree
