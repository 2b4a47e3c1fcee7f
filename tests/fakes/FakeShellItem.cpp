// Fake shell items and item arrays: plain reference-counted COM objects that
// answer from the data a test gave them.
#include "FakeShellItem.h"
#include <shlwapi.h>
#include <new>

using Microsoft::WRL::ComPtr;

namespace {

LONG g_liveObjects = 0;

HRESULT CopyToTaskMem(const std::wstring& text, LPWSTR* result)
{
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *result = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*result)
        return E_OUTOFMEMORY;
    memcpy(*result, text.c_str(), bytes);
    return S_OK;
}

class FakeShellItem final : public IShellItem {
public:
    explicit FakeShellItem(const FakeItemSpec& spec) : m_spec(spec) { InterlockedIncrement(&g_liveObjects); }
    ~FakeShellItem() { InterlockedDecrement(&g_liveObjects); }

    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB qit[] = {QITABENT(FakeShellItem, IShellItem), {}};
        return QISearch(this, qit, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    IFACEMETHODIMP_(ULONG) Release() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return refs;
    }

    IFACEMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP GetParent(IShellItem** ppsi) override
    {
        *ppsi = nullptr;
        return MK_E_NOOBJECT;
    }
    IFACEMETHODIMP GetDisplayName(SIGDN sigdn, LPWSTR* ppszName) override
    {
        *ppszName = nullptr;
        if (FAILED(m_spec.hrDisplayName))
            return m_spec.hrDisplayName;
        if (sigdn == SIGDN_FILESYSPATH) {
            if (m_spec.path.empty())
                return E_INVALIDARG;
            return CopyToTaskMem(m_spec.path, ppszName);
        }
        return CopyToTaskMem(m_spec.name.empty() ? m_spec.path : m_spec.name, ppszName);
    }
    IFACEMETHODIMP GetAttributes(SFGAOF mask, SFGAOF* attributes) override
    {
        *attributes = 0;
        if (FAILED(m_spec.hrAttributes))
            return m_spec.hrAttributes;
        *attributes = m_spec.attributes & mask;
        return *attributes == mask ? S_OK : S_FALSE;
    }
    IFACEMETHODIMP Compare(IShellItem* other, SICHINTF, int* order) override
    {
        *order = ItemText(this).compare(ItemText(other));
        return *order == 0 ? S_OK : S_FALSE;
    }

private:
    LONG m_refs = 1;
    FakeItemSpec m_spec;
};

class FakeShellItemArray final : public IShellItemArray {
public:
    explicit FakeShellItemArray(const std::vector<IShellItem*>& items)
    {
        InterlockedIncrement(&g_liveObjects);
        for (IShellItem* item : items)
            m_items.emplace_back(item);
    }
    ~FakeShellItemArray() { InterlockedDecrement(&g_liveObjects); }

    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB qit[] = {QITABENT(FakeShellItemArray, IShellItemArray), {}};
        return QISearch(this, qit, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    IFACEMETHODIMP_(ULONG) Release() override
    {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return refs;
    }

    IFACEMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP GetPropertyStore(GETPROPERTYSTOREFLAGS, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP GetPropertyDescriptionList(REFPROPERTYKEY, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP GetAttributes(SIATTRIBFLAGS, SFGAOF, SFGAOF* attributes) override
    {
        *attributes = 0;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP GetCount(DWORD* count) override
    {
        *count = static_cast<DWORD>(m_items.size());
        return S_OK;
    }
    IFACEMETHODIMP GetItemAt(DWORD index, IShellItem** ppsi) override
    {
        *ppsi = nullptr;
        if (index >= m_items.size())
            return E_INVALIDARG;
        return m_items[index].CopyTo(ppsi);
    }
    IFACEMETHODIMP EnumItems(IEnumShellItems** ppenum) override
    {
        *ppenum = nullptr;
        return E_NOTIMPL;
    }

private:
    LONG m_refs = 1;
    std::vector<ComPtr<IShellItem>> m_items;
};

} // namespace

ComPtr<IShellItem> MakeFakeItem(const FakeItemSpec& spec)
{
    // The item's first reference goes to the smart pointer as it is (no AddRef).
    ComPtr<IShellItem> item;
    *item.GetAddressOf() = new FakeShellItem(spec);
    return item;
}

ComPtr<IShellItem> MakeFakeFileItem(const std::wstring& path, SFGAOF attributes)
{
    FakeItemSpec spec;
    spec.path = path;
    spec.attributes = attributes;
    return MakeFakeItem(spec);
}

ComPtr<IShellItem> MakeFakeVirtualItem(const std::wstring& name, SFGAOF attributes)
{
    FakeItemSpec spec;
    spec.name = name;
    spec.attributes = attributes;
    return MakeFakeItem(spec);
}

ComPtr<IShellItemArray> MakeFakeItemArray(const std::vector<IShellItem*>& items)
{
    ComPtr<IShellItemArray> array;
    *array.GetAddressOf() = new FakeShellItemArray(items);
    return array;
}

LONG FakeShellItemLiveObjects()
{
    return g_liveObjects;
}

std::string ItemText(IShellItem* item)
{
    if (!item)
        return "null";
    LPWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &name)) || !name)
        return "unnamed";
    int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, name, -1, &text[0], bytes, nullptr, nullptr);
    CoTaskMemFree(name);
    return text;
}
