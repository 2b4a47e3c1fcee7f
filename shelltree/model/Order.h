// Windows' order of a file-system folder's items: folders first (the caller's to add), then
// the file names as StrCmpLogicalW orders them, with runs of digits read as numbers (file1,
// file2, file10). Wine's CompareIDs orders them as text (file1, file10, file2); we follow Windows.
#pragma once
#include <windows.h>

namespace shelltree {

// Whether the file named `a` comes before the one named `b` in its folder. Names that compare
// equal keep the enumeration's order.
bool fileNameBefore(const wchar_t* a, const wchar_t* b) noexcept;

} // namespace shelltree
