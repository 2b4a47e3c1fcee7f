// The tree view's drop target. The drop handler's answer decides: a failure (other than
// E_NOTIMPL, which means it has no opinion) refuses the row and the item's own drop target is
// not asked; a success lets the item's target work with the effects the handler left.
#include "dragdrop/DropTarget.h"
#include "dragdrop/FolderDrop.h"
#include "model/Item.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <new>

namespace shelltree {
namespace {

bool refuses(HRESULT hr) noexcept { return FAILED(hr) && hr != E_NOTIMPL; }

} // namespace

HRESULT DropTarget::create(HWND tree, DropSite* site, DropTarget** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!tree || !site)
        return E_INVALIDARG;
    *out = new (std::nothrow) DropTarget(tree, site);
    return *out ? S_OK : E_OUTOFMEMORY;
}

void DropTarget::detach() noexcept
{
    leaveRow();
    clear();
    site = nullptr;
}

const QITAB* DropTarget::interfaceTable() noexcept
{
    static const QITAB table[] = {QITABENT(DropTarget, IDropTarget), {nullptr, 0}};
    return table;
}

HTREEITEM DropTarget::rowAt(POINTL screen) const noexcept
{
    TVHITTESTINFO hit = {};
    hit.pt = {screen.x, screen.y};
    ScreenToClient(tree, &hit.pt);
    // Anywhere on the row counts, as in Explorer's tree: right of the label and the indent too.
    return TreeView_HitTest(tree, &hit);
}

void DropTarget::clear() noexcept
{
    data.reset();
    dragged.reset();
    files.clear();
    row = nullptr;
    rowItem.reset();
    rowTarget.reset();
    rowFolder.clear();
}

namespace {

// The path of a file-system folder (not a stream folder such as an archive); empty otherwise.
std::wstring fileSystemFolderOf(IShellItem* item)
{
    SFGAOF attributes = 0;
    constexpr SFGAOF wanted = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;
    if (FAILED(item->GetAttributes(wanted, &attributes)) || (attributes & wanted) != (SFGAO_FOLDER | SFGAO_FILESYSTEM))
        return {};
    return fileSystemPath(item);
}

} // namespace

void DropTarget::highlight(HTREEITEM shown) noexcept
{
    if (!tree)
        return;
    const HTREEITEM before = TreeView_GetDropHilight(tree);
    TreeView_SelectDropTarget(tree, shown);
    // Wine's tree view keeps the old row highlighted when asked to highlight none.
    if (!shown && before)
        TreeView_SetItemState(tree, before, 0, TVIS_DROPHILITED);
}

// Whether the handler's answer lets the row's own work go on; refusals stick to the row.
bool DropTarget::askHandler(HRESULT answer) noexcept
{
    if (refuses(answer))
        refused = true;
    return !refused;
}

// The effect over the row once the handler let it through: ours for files over a file-system
// folder, else the item's own drop target's.
DWORD DropTarget::rowEffect(DWORD keys, POINTL pt, DWORD wanted, bool entering) noexcept
{
    DWORD effect = DROPEFFECT_NONE;
    if (!rowFolder.empty()) {
        effect = folderDropEffect(files, rowFolder, keys, wanted);
    } else if (rowTarget) {
        effect = wanted;
        const HRESULT hr = entering ? rowTarget->DragEnter(data.get(), keys, pt, &effect)
                                    : rowTarget->DragOver(keys, pt, &effect);
        if (FAILED(hr))
            effect = DROPEFFECT_NONE;
        effect &= wanted;
    }
    rowEffectShown = effect;
    highlight(effect ? row : nullptr);
    return effect;
}

void DropTarget::enterRow(HTREEITEM entered, DWORD keys, POINTL pt, DWORD* effect) noexcept
{
    row = entered;
    refused = false;
    hoverSince = GetTickCount64();
    rowItem = site->itemOf(entered);
    const DWORD allowed = *effect;
    *effect = rowEffectShown = DROPEFFECT_NONE;
    if (!rowItem)
        return;
    DWORD wanted = allowed;
    if (INameSpaceTreeControlDropHandler* handler = site->dropHandler())
        if (!askHandler(handler->OnDragEnter(rowItem.get(), dragged.get(), outside, keys, &wanted)))
            return;
    try {
        if (!files.empty())
            rowFolder = fileSystemFolderOf(rowItem.get());
    } catch (...) {
        rowFolder.clear();
    }
    if (rowFolder.empty() && FAILED(rowItem->BindToHandler(nullptr, BHID_SFUIObject, IID_PPV_ARGS(rowTarget.put()))))
        rowTarget.reset();
    *effect = rowEffect(keys, pt, wanted & allowed, true);
}

void DropTarget::overRow(DWORD keys, POINTL pt, DWORD* effect) noexcept
{
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    if (!rowItem || refused)
        return;
    DWORD wanted = allowed;
    if (INameSpaceTreeControlDropHandler* handler = site->dropHandler())
        if (!askHandler(handler->OnDragOver(rowItem.get(), dragged.get(), keys, &wanted)))
            return;
    *effect = rowEffect(keys, pt, wanted & allowed, false);
}

void DropTarget::leaveRow(bool tellHandler) noexcept
{
    if (rowTarget)
        rowTarget->DragLeave();
    if (tellHandler && rowItem && site)
        if (INameSpaceTreeControlDropHandler* handler = site->dropHandler())
            handler->OnDragLeave(rowItem.get());
    row = nullptr;
    rowItem.reset();
    rowTarget.reset();
    rowFolder.clear();
    refused = false;
    rowEffectShown = DROPEFFECT_NONE;
    highlight(nullptr);
}

// A closed folder under the cursor opens after a hover; near the top or bottom edge the tree
// scrolls a line at a time.
void DropTarget::hoverAndScroll(POINTL pt) noexcept
{
    const ULONGLONG now = GetTickCount64();
    if (row && now - hoverSince >= hoverExpandDelay) {
        hoverSince = ~0ULL / 2;  // once per row
        if (!(TreeView_GetItemState(tree, row, TVIS_EXPANDED) & TVIS_EXPANDED))
            TreeView_Expand(tree, row, TVE_EXPAND);
    }
    POINT client = {pt.x, pt.y};
    ScreenToClient(tree, &client);
    RECT area = {};
    GetClientRect(tree, &area);
    const int margin = TreeView_GetItemHeight(tree) > 0 ? TreeView_GetItemHeight(tree) : 16;
    const bool top = client.y >= area.top && client.y < area.top + margin;
    const bool bottom = client.y < area.bottom && client.y >= area.bottom - margin;
    if ((top || bottom) && now - lastScroll >= scrollInterval) {
        lastScroll = now;
        SendMessageW(tree, WM_VSCROLL, top ? SB_LINEUP : SB_LINEDOWN, 0);
    }
}

// A right-button drop onto a file-system folder: the menu offers what may be done there, its
// default what the keys would have chosen, and the choice is carried out.
DWORD DropTarget::dropByMenu(POINTL pt, DWORD allowed) noexcept
{
    try {
        // The menu runs a message loop: what it works on is kept apart from the drag's state.
        const std::vector<std::wstring> dropped = files;
        const std::wstring folder = rowFolder;
        DWORD offered = 0;
        if (folderDropEffect(dropped, folder, MK_CONTROL, allowed) == DROPEFFECT_COPY)
            offered |= DROPEFFECT_COPY;
        if (folderDropEffect(dropped, folder, MK_SHIFT, allowed) == DROPEFFECT_MOVE)
            offered |= DROPEFFECT_MOVE;
        if (allowed & DROPEFFECT_LINK)
            offered |= DROPEFFECT_LINK;
        if (!offered || !site)
            return DROPEFFECT_NONE;
        const DWORD modifiers = dragKeys & (MK_CONTROL | MK_SHIFT | MK_ALT);
        const bool linkKeys = modifiers == (MK_CONTROL | MK_SHIFT) || modifiers == MK_ALT;
        const DWORD byKeys = linkKeys ? DROPEFFECT_LINK : folderDropEffect(dropped, folder, modifiers, allowed);
        const HWND owner = GetAncestor(tree, GA_ROOT);
        const DWORD chosen = site->chooseDropEffect(owner, {pt.x, pt.y}, offered, byKeys) & offered;
        if (chosen == DROPEFFECT_LINK)
            return createShortcuts(dropped, folder) == S_OK ? DROPEFFECT_LINK : DROPEFFECT_NONE;
        if (chosen == DROPEFFECT_COPY || chosen == DROPEFFECT_MOVE)
            return dropInto(dropped, folder, chosen);
    } catch (...) {
    }
    return DROPEFFECT_NONE;
}

namespace {

void setDropEffectFormat(IDataObject* data, const wchar_t* format, DWORD effect) noexcept
{
    FORMATETC type = {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(format)), nullptr, DVASPECT_CONTENT, -1,
                      TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (!type.cfFormat || !medium.hGlobal)
        return;
    if (auto value = static_cast<DWORD*>(GlobalLock(medium.hGlobal))) {
        *value = effect;
        GlobalUnlock(medium.hGlobal);
    }
    if (FAILED(data->SetData(&type, &medium, TRUE)))
        GlobalFree(medium.hGlobal);
}

} // namespace

// Copies or moves the files as the user answers each conflict, and reports what was done.
// A move we performed is an optimized move in the shell's terms: the data object hears that
// the source has nothing left to delete (performed effect none, logical effect move).
DWORD DropTarget::dropInto(const std::vector<std::wstring>& dropped, const std::wstring& folder, DWORD effect) noexcept
{
    try {
        const ComRef<IDataObject> dataObject = data;
        const HWND owner = GetAncestor(tree, GA_ROOT);
        const auto ask = [this, owner](const DropConflict& conflict) {
            return site ? site->answerConflict(owner, conflict) : ConflictAnswer::cancel;
        };
        DropOutcome outcome;
        dropFiles(dropped, folder, effect, owner, ask, &outcome);
        const DWORD reported = reportedEffect(effect, outcome);
        if (effect == DROPEFFECT_MOVE && outcome.done && dataObject) {
            setDropEffectFormat(dataObject.get(), L"Performed DropEffect", DROPEFFECT_NONE);
            setDropEffectFormat(dataObject.get(), L"Logical Performed DropEffect", DROPEFFECT_MOVE);
        }
        return reported;
    } catch (...) {
        return DROPEFFECT_NONE;
    }
}

IFACEMETHODIMP DropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pdwEffect)
        return E_INVALIDARG;
    leaveRow();
    clear();
    if (!site || !pDataObj) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    data = pDataObj;
    dragKeys = grfKeyState;
    SHCreateShellItemArrayFromDataObject(pDataObj, IID_PPV_ARGS(dragged.put()));
    try {
        files = droppedFiles(pDataObj);
    } catch (...) {
        files.clear();
    }
    outside = !site->draggingFromHere();
    const HTREEITEM entered = rowAt(pt);
    if (entered)
        enterRow(entered, grfKeyState, pt, pdwEffect);
    else
        *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
}

IFACEMETHODIMP DropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pdwEffect)
        return E_INVALIDARG;
    if (!site || !data) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    dragKeys = grfKeyState;
    const HTREEITEM now = rowAt(pt);
    if (now != row) {
        leaveRow();
        if (now)
            enterRow(now, grfKeyState, pt, pdwEffect);
        else
            *pdwEffect = DROPEFFECT_NONE;
    } else if (row) {
        overRow(grfKeyState, pt, pdwEffect);
    } else {
        *pdwEffect = DROPEFFECT_NONE;
    }
    hoverAndScroll(pt);
    return S_OK;
}

IFACEMETHODIMP DropTarget::DragLeave()
{
    leaveRow();
    clear();
    return S_OK;
}

IFACEMETHODIMP DropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pdwEffect)
        return E_INVALIDARG;
    const DWORD allowed = *pdwEffect;
    *pdwEffect = DROPEFFECT_NONE;
    ComRef<DropTarget> self(this);  // the questions a drop asks run message loops
    const bool open = site && data && rowAt(pt) == row && rowItem && !refused && (rowTarget || !rowFolder.empty());
    DWORD wanted = allowed;
    INameSpaceTreeControlDropHandler* handler = open ? site->dropHandler() : nullptr;
    // The position is -1: the drop lands on the row, never between rows. A position between
    // rows (OnDragPosition, OnDropPosition) means a place in an order the user sets by dragging;
    // our rows keep their folder's order and the roots the host's, so no drop inserts anywhere.
    if (open && !(handler && refuses(handler->OnDrop(rowItem.get(), dragged.get(), -1, grfKeyState, &wanted)))) {
        // The effect the user saw last, within what the handler left.
        const DWORD effect = rowEffectShown & wanted & allowed;
        if (!rowFolder.empty() && (dragKeys & MK_RBUTTON)) {
            *pdwEffect = dropByMenu(pt, wanted & allowed);
        } else if (effect && !rowFolder.empty()) {
            // The questions run message loops: the drop works on copies of the drag's state.
            *pdwEffect = dropInto(std::vector<std::wstring>(files), std::wstring(rowFolder), effect);
        } else if (effect && rowTarget) {
            DWORD done = effect;
            if (SUCCEEDED(rowTarget->Drop(pDataObj ? pDataObj : data.get(), grfKeyState, pt, &done)))
                *pdwEffect = done;
            rowTarget.reset();  // a target that took the drop hears no leave
        }
    }
    leaveRow(false);  // a drop ends the drag: the handler hears no leave
    clear();
    return S_OK;
}

} // namespace shelltree
