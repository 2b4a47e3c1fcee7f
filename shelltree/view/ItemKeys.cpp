// F2 and Delete on the selected row (see ItemKeys.h).
#include "view/ItemKeys.h"

namespace shelltree {
namespace {

// F2 opens the same in-place edit a click on the selected row opens, where the item may be
// renamed: the style allows label edits and the item says SFGAO_CANRENAME.
bool renameSelected(Rows& rows, Node* node) noexcept
{
    if ((rows.style() & NSTCS_NOEDITLABELS) || !(node->item->attributesOf(SFGAO_CANRENAME) & SFGAO_CANRENAME))
        return false;
    return TreeView_EditLabel(rows.treeView(), node->handle) != nullptr;
}

// The item's own "delete" verb: the shell asks for confirmation and uses the recycle bin where
// there is one. Its windows are owned by the top-level window, as for the context menu's.
bool deleteSelected(Rows& rows, Node* node) noexcept
{
    if (!(node->item->attributesOf(SFGAO_CANDELETE) & SFGAO_CANDELETE))
        return false;
    PCUITEMID_CHILD child = node->item->childId();
    ComRef<IContextMenu> menu;
    if (FAILED(node->item->parentFolder()->GetUIObjectOf(rows.window(), 1, &child, IID_IContextMenu, nullptr,
                                                          menu.putVoid())))
        return false;
    // Some menus answer verbs only once they have been built.
    HMENU popup = CreatePopupMenu();
    if (popup)
        menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
    CMINVOKECOMMANDINFO invoke = {sizeof(invoke)};
    invoke.hwnd = GetAncestor(rows.window(), GA_ROOT);
    invoke.lpVerb = "delete";
    invoke.nShow = SW_SHOWNORMAL;
    const HRESULT hr = menu->InvokeCommand(&invoke);
    if (popup)
        DestroyMenu(popup);
    return SUCCEEDED(hr);
}

} // namespace

bool onItemKey(Rows& rows, UINT vk) noexcept
{
    if (vk != VK_F2 && vk != VK_DELETE)
        return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0)
        return false;
    HWND tree = rows.treeView();
    Node* node = tree ? rows.nodeOf(TreeView_GetSelection(tree)) : nullptr;
    if (!node || ILIsEmpty(node->item->childId()))
        return false;
    if (vk == VK_F2)
        return renameSelected(rows, node);
    deleteSelected(rows, node);
    return true;
}

} // namespace shelltree
