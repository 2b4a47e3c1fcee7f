// The shell's order of a file-system folder's items (IShellFolder::CompareIDs on the name
// column) as keys made once per item, so that a folder sorts without a call per comparison.
#pragma once
#include <windows.h>
#include <string>

namespace shelltree {

// A key whose byte order (std::string's operator<) is the order in which Wine's shell sorts
// file names within a folder: lstrcmpiA of the names in the ANSI code page, as it keeps them
// in its ID lists. Names that key alike compare equal there too (their order is the
// enumeration's). Folders before files is the caller's to add.
std::string sortKey(const wchar_t* fileName);

} // namespace shelltree
