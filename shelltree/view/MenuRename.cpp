// Rename in a row's context menu (see MenuRename.h).
#include "view/MenuRename.h"

namespace shelltree {
namespace {

// The position of the item whose verb is `wanted`, or -1.
int positionOfVerb(HMENU popup, IContextMenu* menu, UINT firstCommand, const char* wanted) noexcept
{
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id == static_cast<UINT>(-1) || id < firstCommand || id >= ownRenameCommand)
            continue;
        char verb[64] = "";
        if (SUCCEEDED(menu->GetCommandString(id - firstCommand, GCS_VERBA, nullptr, verb, sizeof(verb))) &&
            lstrcmpiA(verb, wanted) == 0)
            return i;
    }
    return -1;
}

} // namespace

void addRenameWhereMissing(HMENU popup, IContextMenu* menu, UINT firstCommand, Node* node) noexcept
{
    if (!node || !(node->item->attributesOf(SFGAO_CANRENAME) & SFGAO_CANRENAME) ||
        positionOfVerb(popup, menu, firstCommand, "rename") >= 0)
        return;
    // A menu without Delete is not the shell's item menu (a sink's own, say): it stays as made.
    const int deleteAt = positionOfVerb(popup, menu, firstCommand, "delete");
    if (deleteAt >= 0)
        InsertMenuW(popup, static_cast<UINT>(deleteAt + 1), MF_BYPOSITION | MF_STRING, ownRenameCommand, L"Rena&me");
}

bool choseRename(UINT command, const char* verb) noexcept
{
    return command == ownRenameCommand || lstrcmpiA(verb, "rename") == 0;
}

} // namespace shelltree
