// Windows' order of file names within a folder.
#include "model/Order.h"
#include <shlwapi.h>

namespace shelltree {

bool fileNameBefore(const wchar_t* a, const wchar_t* b) noexcept
{
    return StrCmpLogicalW(a, b) < 0;
}

} // namespace shelltree
