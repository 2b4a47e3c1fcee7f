/*
 * Steps through a tree control's siblings and gathers them before any name is read, so names
 * follow the tree's order and a null tree or parent gives an empty list.
 */
#include "TreeWalk.h"

std::vector<CComPtr<IShellItem>> ChildItems(INameSpaceTreeControl* tree, IShellItem* parent)
{
    std::vector<CComPtr<IShellItem>> items;
    if (!tree || !parent)
        return items;
    CComPtr<IShellItem> item;
    tree->GetNextItem(parent, NSTCGNI_CHILD, &item);
    while (item) {
        items.push_back(item);
        CComPtr<IShellItem> next;
        tree->GetNextItem(item, NSTCGNI_NEXT, &next);
        item = next;
    }
    return items;
}

std::vector<std::wstring> ChildNames(INameSpaceTreeControl* tree, IShellItem* parent)
{
    std::vector<std::wstring> names;
    for (const CComPtr<IShellItem>& item : ChildItems(tree, parent)) {
        LPWSTR psz = nullptr;
        // An item that yields no name is left out, so this list can be shorter than that of
        // ChildItems.
        if (SUCCEEDED(item->GetDisplayName(SIGDN_PARENTRELATIVEPARSING, &psz)))
            names.push_back(psz);
        CoTaskMemFree(psz);
    }
    return names;
}
