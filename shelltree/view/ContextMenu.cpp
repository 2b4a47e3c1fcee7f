// The context menu of a row (see ContextMenu.h).
#include "view/ContextMenu.h"
#include "view/CommandFocus.h"
#include "view/MenuRename.h"
#include "view/Rows.h"

namespace shelltree {
namespace {

constexpr UINT firstMenuCommand = 1;
constexpr UINT lastMenuCommand = 0x7FFF;

// The background menu of the first root's folder.
ComRef<IContextMenu> backgroundMenu(Rows& rows)
{
    ComRef<IContextMenu> menu;
    const auto& roots = rows.model().roots();
    ComRef<IShellFolder> folder;
    if (roots.empty() || FAILED(roots.front()->node->item->bindFolder(folder.put())))
        return menu;
    folder->CreateViewObject(rows.window(), IID_IContextMenu, menu.putVoid());
    return menu;
}

// The item's menu (with no item, the empty space's), as the sink offers or replaces it; null
// when there is none.
ComRef<IContextMenu> menuOf(Rows& rows, Item* item)
{
    INameSpaceTreeControlEvents* events = rows.events();
    ComRef<IContextMenu> menu;
    if (events) {
        void* offered = nullptr;
        if (SUCCEEDED(events->OnBeforeContextMenu(item, IID_IContextMenu, &offered)) && offered)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(offered));
    }
    if (!menu && !item)
        menu = backgroundMenu(rows);
    if (!menu && item) {
        PCUITEMID_CHILD child = item->childId();
        if (FAILED(item->parentFolder()->GetUIObjectOf(rows.window(), 1, &child, IID_IContextMenu, nullptr,
                                                       menu.putVoid())))
            return nullptr;
    }
    events = rows.events();
    if (events) {
        void* replaced = nullptr;
        if (SUCCEEDED(events->OnAfterContextMenu(item, menu.get(), IID_IContextMenu, &replaced)) && replaced)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(replaced));
    }
    return menu;
}

// Shows `menu` and carries out the command chosen; `node` is the row it is for, if any.
void trackMenu(Rows& rows, const ComRef<IContextMenu>& menu, Node* node, POINT screen)
{
    if (!menu)
        return;
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return;
    UINT flags = CMF_NORMAL | CMF_EXPLORE;
    if (node && !(rows.style() & NSTCS_NOEDITLABELS))
        flags |= CMF_CANRENAME;
    if (SUCCEEDED(menu->QueryContextMenu(popup, 0, firstMenuCommand, lastMenuCommand, flags)) &&
        GetMenuItemCount(popup) > 0) {
        if (flags & CMF_CANRENAME)
            addRenameWhereMissing(popup, menu.get(), firstMenuCommand, node);
        const UINT command = TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y,
                                              rows.window(), nullptr);
        if (command >= firstMenuCommand) {
            char verb[64] = "";
            if (command != ownRenameCommand)
                menu->GetCommandString(command - firstMenuCommand, GCS_VERBA, nullptr, verb, sizeof(verb));
            if (choseRename(command, verb) && rows.treeView() && node && node->handle) {
                TreeView_EditLabel(rows.treeView(), node->handle);
            } else {
                // Owned by the top-level window, as Windows' control has it, the command's own
                // windows (the Properties sheet) leave the tree working.
                CMINVOKECOMMANDINFO invoke = {sizeof(invoke)};
                invoke.hwnd = GetAncestor(rows.window(), GA_ROOT);
                const HWND focus = GetFocus();
                if (focus && (focus == rows.window() || IsChild(rows.window(), focus)))
                    returnFocusAfterCommand(focus);
                invoke.lpVerb = MAKEINTRESOURCEA(command - firstMenuCommand);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
    }
    DestroyMenu(popup);
}

} // namespace

void showContextMenu(Rows& rows, Node* node, POINT screen)
{
    if (ILIsEmpty(node->item->childId()))
        return;
    ComRef<Item> item = node->item;
    trackMenu(rows, menuOf(rows, item.get()), node, screen);
}

void showNullSpaceMenu(Rows& rows, POINT screen) { trackMenu(rows, menuOf(rows, nullptr), nullptr, screen); }

} // namespace shelltree
