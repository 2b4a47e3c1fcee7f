// The item arrays of our tree control and their enumerator: fixed lists of shell items, as
// GetRootItems and GetSelectedItems hand them out.
#pragma once
#include "base/ComObject.h"
#include "base/ComRef.h"
#include <shobjidl.h>
#include <vector>

namespace shelltree {

// A fixed list of shell items.
class ItemArray final : public ComObject<ItemArray, IShellItemArray> {
public:
    static HRESULT create(std::vector<ComRef<IShellItem>> items, IShellItemArray** out) noexcept;
    static const QITAB* interfaceTable() noexcept;

    IFACEMETHODIMP BindToHandler(IBindCtx* pbc, REFGUID bhid, REFIID riid, void** ppvOut) override;
    IFACEMETHODIMP GetPropertyStore(GETPROPERTYSTOREFLAGS flags, REFIID riid, void** ppv) override;
    IFACEMETHODIMP GetPropertyDescriptionList(REFPROPERTYKEY keyType, REFIID riid, void** ppv) override;
    IFACEMETHODIMP GetAttributes(SIATTRIBFLAGS dwAttribFlags, SFGAOF sfgaoMask,
                                 SFGAOF* psfgaoAttribs) override;
    IFACEMETHODIMP GetCount(DWORD* pdwNumItems) override;
    IFACEMETHODIMP GetItemAt(DWORD dwIndex, IShellItem** ppsi) override;
    IFACEMETHODIMP EnumItems(IEnumShellItems** ppenumShellItems) override;

    const std::vector<ComRef<IShellItem>>& list() const noexcept { return items; }

private:
    friend ComObject;
    explicit ItemArray(std::vector<ComRef<IShellItem>> list) noexcept : items(std::move(list)) {}
    ~ItemArray() = default;

    std::vector<ComRef<IShellItem>> items;
};

// Walks an ItemArray; holds the array alive.
class ItemEnumerator final : public ComObject<ItemEnumerator, IEnumShellItems> {
public:
    static HRESULT create(ItemArray* array, ULONG position, IEnumShellItems** out) noexcept;
    static const QITAB* interfaceTable() noexcept;

    IFACEMETHODIMP Next(ULONG celt, IShellItem** rgelt, ULONG* pceltFetched) override;
    IFACEMETHODIMP Skip(ULONG celt) override;
    IFACEMETHODIMP Reset() override;
    IFACEMETHODIMP Clone(IEnumShellItems** ppenum) override;

private:
    friend ComObject;
    ItemEnumerator(ItemArray* list, ULONG start) noexcept : array(list), position(start) {}
    ~ItemEnumerator() = default;

    ComRef<ItemArray> array;
    ULONG position;
};

} // namespace shelltree
