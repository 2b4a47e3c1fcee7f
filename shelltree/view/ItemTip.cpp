// The info tip of a row's item (see ItemTip.h).
#include "view/ItemTip.h"

namespace shelltree {

void itemTip(const Rows& rows, Node* node, wchar_t* text, int size)
{
    if (!node || !text || size <= 0)
        return;
    INameSpaceTreeControlEvents* events = rows.events();
    if (events && SUCCEEDED(events->OnGetToolTip(node->item.get(), text, size)))
        return;
    ComRef<IQueryInfo> info;
    PCUITEMID_CHILD child = node->item->childId();
    LPWSTR shellText = nullptr;
    if (!ILIsEmpty(child) &&
        SUCCEEDED(node->item->parentFolder()->GetUIObjectOf(rows.window(), 1, &child, IID_IQueryInfo, nullptr,
                                                            info.putVoid())) &&
        SUCCEEDED(info->GetInfoTip(QITIPF_DEFAULT, &shellText)) && shellText) {
        lstrcpynW(text, shellText, size);
        CoTaskMemFree(shellText);
    }
}

} // namespace shelltree
