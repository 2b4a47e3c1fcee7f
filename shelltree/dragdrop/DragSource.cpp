// The drop source and the drag of one shell item.
#include "dragdrop/DragSource.h"
#include <ole2.h>
#include <shlwapi.h>
#include <new>

namespace shelltree {

HRESULT DragSource::create(DWORD button, IDropSource** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (button != MK_LBUTTON && button != MK_RBUTTON)
        return E_INVALIDARG;
    *out = new (std::nothrow) DragSource(button);
    return *out ? S_OK : E_OUTOFMEMORY;
}

const QITAB* DragSource::interfaceTable() noexcept
{
    static const QITAB table[] = {QITABENT(DragSource, IDropSource), {nullptr, 0}};
    return table;
}

IFACEMETHODIMP DragSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    const DWORD other = button == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
    if (fEscapePressed || (grfKeyState & other))
        return DRAGDROP_S_CANCEL;
    return (grfKeyState & button) ? S_OK : DRAGDROP_S_DROP;
}

IFACEMETHODIMP DragSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

DWORD allowedEffects(IShellItem* item) noexcept
{
    SFGAOF attributes = 0;
    if (!item || FAILED(item->GetAttributes(SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK, &attributes)))
        return DROPEFFECT_NONE;
    // The SFGAO_CAN* bits are the DROPEFFECT bits by design.
    return attributes & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

HRESULT dragItem(IShellItem* item, DWORD button, DWORD* performed) noexcept
{
    if (!performed)
        return E_POINTER;
    *performed = DROPEFFECT_NONE;
    const DWORD effects = allowedEffects(item);
    if (effects == DROPEFFECT_NONE)
        return S_FALSE;
    ComRef<IDataObject> data;
    HRESULT hr = item->BindToHandler(nullptr, BHID_DataObject, IID_PPV_ARGS(data.put()));
    if (FAILED(hr))
        return hr;
    ComRef<IDropSource> source;
    hr = DragSource::create(button, source.put());
    if (FAILED(hr))
        return hr;
    hr = DoDragDrop(data.get(), source.get(), effects, performed);
    return FAILED(hr) ? hr : S_OK;
}

} // namespace shelltree
