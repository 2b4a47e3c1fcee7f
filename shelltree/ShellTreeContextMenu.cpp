// The context menu of a row (see ShellTreeContextMenu.h).
#include "ShellTreeContextMenu.h"
#include "ShellTreeHost.h"

namespace shelltree {
namespace {

// Finds the menu for a row or for the empty space, shows it and carries out the choice. Both entry
// points pass through menuOf and then trackMenu; a null item or node stands for the empty space
// all the way through. The sink is asked first, the shell folder supplies a menu if the sink gave
// none, and the sink may then replace the result.
constexpr UINT firstMenuCommand = 1;
constexpr UINT lastMenuCommand = 0x7FFF;

// The item's menu, as the sink offers or replaces it; null when there is none.
ComRef<IContextMenu> menuOf(Host& host, Item* item)
{
    INameSpaceTreeControlEvents* events = host.events();
    ComRef<IContextMenu> menu;
    if (events) {
        void* offered = nullptr;
        if (SUCCEEDED(events->OnBeforeContextMenu(item, IID_IContextMenu, &offered)) && offered)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(offered));
    }
    if (!menu) {
        PCUITEMID_CHILD child = item->childId();
        if (FAILED(item->parentFolder()->GetUIObjectOf(host.window(), 1, &child, IID_IContextMenu, nullptr,
                                                       menu.putVoid())))
            return nullptr;
    }
    events = host.events();
    if (events) {
        void* replaced = nullptr;
        if (SUCCEEDED(events->OnAfterContextMenu(item, menu.get(), IID_IContextMenu, &replaced)) && replaced)
            menu = ComRef<IContextMenu>::adopt(static_cast<IContextMenu*>(replaced));
    }
    return menu;
}

} // namespace

void showContextMenu(Host& host, Node* node, POINT screen)
{
    if (ILIsEmpty(node->item->childId()))
        return;
    ComRef<Item> item = node->item;
    ComRef<IContextMenu> menu = menuOf(host, item.get());
    if (!menu)
        return;
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return;
    UINT flags = CMF_NORMAL | CMF_EXPLORE;
    if (!(host.style() & NSTCS_NOEDITLABELS))
        flags |= CMF_CANRENAME;
    if (SUCCEEDED(menu->QueryContextMenu(popup, 0, firstMenuCommand, lastMenuCommand, flags)) &&
        GetMenuItemCount(popup) > 0) {
        const UINT command = TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y,
                                              host.window(), nullptr);
        if (command >= firstMenuCommand) {
            char verb[64] = "";
            menu->GetCommandString(command - firstMenuCommand, GCS_VERBA, nullptr, verb, sizeof(verb));
            if (lstrcmpiA(verb, "rename") == 0 && host.treeView() && node->handle) {
                TreeView_EditLabel(host.treeView(), node->handle);
            } else {
                CMINVOKECOMMANDINFO invoke = {sizeof(invoke)};
                invoke.hwnd = host.window();
                invoke.lpVerb = MAKEINTRESOURCEA(command - firstMenuCommand);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
    }
    DestroyMenu(popup);
}

} // namespace shelltree
