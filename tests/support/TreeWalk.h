// Walking what a namespace tree control shows, through its own interface: the children of
// an item in the tree's order, and their parsing names.
#pragma once
#include <atlbase.h>
#include <shobjidl.h>
#include <string>
#include <vector>

// The children the tree holds under `parent`, first to last; none when it holds none.
std::vector<CComPtr<IShellItem>> ChildItems(INameSpaceTreeControl* tree, IShellItem* parent);

// The parent-relative parsing names of those children (file names for file-system items).
std::vector<std::wstring> ChildNames(INameSpaceTreeControl* tree, IShellItem* parent);
