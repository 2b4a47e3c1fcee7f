// The item arrays and their enumerator (see ItemArray.h).
#include "model/ItemArray.h"
#include <new>

namespace shelltree {

// ---- ItemArray -----------------------------------------------------------------------------

HRESULT ItemArray::create(std::vector<ComRef<IShellItem>> items, IShellItemArray** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = new (std::nothrow) ItemArray(std::move(items));
    return *out ? S_OK : E_OUTOFMEMORY;
}

const QITAB* ItemArray::interfaceTable() noexcept
{
    static const QITAB table[] = {QITABENT(ItemArray, IShellItemArray), {nullptr, 0}};
    return table;
}

IFACEMETHODIMP ItemArray::BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppvOut)
{
    if (ppvOut)
        *ppvOut = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP ItemArray::GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP ItemArray::GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP ItemArray::GetAttributes(SIATTRIBFLAGS dwAttribFlags, SFGAOF sfgaoMask,
                                        SFGAOF* psfgaoAttribs)
{
    if (!psfgaoAttribs)
        return E_POINTER;
    const bool any = (dwAttribFlags & SIATTRIBFLAGS_MASK) == SIATTRIBFLAGS_OR;
    SFGAOF result = any ? 0 : sfgaoMask;
    for (const auto& item : items) {
        SFGAOF attributes = 0;
        HRESULT hr = item->GetAttributes(sfgaoMask, &attributes);
        if (FAILED(hr))
            return hr;
        result = any ? (result | attributes) : (result & attributes);
    }
    *psfgaoAttribs = result;
    return result == sfgaoMask ? S_OK : S_FALSE;
}

IFACEMETHODIMP ItemArray::GetCount(DWORD* pdwNumItems)
{
    if (!pdwNumItems)
        return E_POINTER;
    *pdwNumItems = static_cast<DWORD>(items.size());
    return S_OK;
}

IFACEMETHODIMP ItemArray::GetItemAt(DWORD dwIndex, IShellItem** ppsi)
{
    if (!ppsi)
        return E_POINTER;
    *ppsi = nullptr;
    if (dwIndex >= items.size())
        return E_INVALIDARG;
    *ppsi = ComRef<IShellItem>(items[dwIndex]).detach();
    return S_OK;
}

IFACEMETHODIMP ItemArray::EnumItems(IEnumShellItems** ppenumShellItems)
{
    return ItemEnumerator::create(this, 0, ppenumShellItems);
}

// ---- ItemEnumerator ------------------------------------------------------------------------

HRESULT ItemEnumerator::create(ItemArray* array, ULONG position, IEnumShellItems** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = new (std::nothrow) ItemEnumerator(array, position);
    return *out ? S_OK : E_OUTOFMEMORY;
}

const QITAB* ItemEnumerator::interfaceTable() noexcept
{
    static const QITAB table[] = {QITABENT(ItemEnumerator, IEnumShellItems), {nullptr, 0}};
    return table;
}

IFACEMETHODIMP ItemEnumerator::Next(ULONG celt, IShellItem** rgelt, ULONG* pceltFetched)
{
    if (!rgelt || (celt > 1 && !pceltFetched))
        return E_POINTER;
    const auto& items = array->list();
    ULONG fetched = 0;
    while (fetched < celt && position < items.size())
        rgelt[fetched++] = ComRef<IShellItem>(items[position++]).detach();
    if (pceltFetched)
        *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

IFACEMETHODIMP ItemEnumerator::Skip(ULONG celt)
{
    const ULONG size = static_cast<ULONG>(array->list().size());
    const ULONG left = size - position;
    position += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
}

IFACEMETHODIMP ItemEnumerator::Reset()
{
    position = 0;
    return S_OK;
}

IFACEMETHODIMP ItemEnumerator::Clone(IEnumShellItems** ppenum)
{
    return create(array.get(), position, ppenum);
}

} // namespace shelltree
