// Fake shell items and item arrays: plain reference-counted COM objects that
// answer from the data a test gave them.
#include "FakeShellItem.h"
#include "ComObject.h"
#include <shlwapi.h>
#include <new>

namespace {

// Answers shell item queries from a copied FakeItemSpec and serves arrays of such items; calls
// with no fake behaviour clear their out value and return a failure code. The factory functions
// near the end create the objects and hand the first reference to a smart pointer, so callers see
// interfaces and not the classes. Constructors and destructors of both classes keep this one
// counter with interlocked operations, and FakeShellItemLiveObjects reads it. ItemText turns an
// item into UTF-8 through GetDisplayName, and Compare orders items by that text.
LONG g_liveObjects = 0;

// The buffer comes from the COM task allocator because the receiver of a display name frees it
// with CoTaskMemFree, as ItemText does.
HRESULT CopyToTaskMem(const std::wstring& text, LPWSTR* result)
{
    // The extra character is the terminator: "ab" takes (2 + 1) * 2 = 6 bytes.
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *result = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*result)
        return E_OUTOFMEMORY;
    memcpy(*result, text.c_str(), bytes);
    return S_OK;
}

class FakeShellItem final : public ComObject<FakeShellItem, IShellItem, IPersistIDList> {
public:
    explicit FakeShellItem(const FakeItemSpec& spec) : m_spec(spec) { InterlockedIncrement(&g_liveObjects); }
    ~FakeShellItem() { InterlockedDecrement(&g_liveObjects); }

    static const QITAB* InterfaceTable()
    {
        static const QITAB qit[] = {QITABENT(FakeShellItem, IShellItem), {}};
        return qit;
    }
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!m_spec.idList.empty() && ppv && (riid == IID_IPersistIDList || riid == IID_IPersist)) {
            *ppv = static_cast<IPersistIDList*>(this);
            AddRef();
            return S_OK;
        }
        return ComObject::QueryInterface(riid, ppv);
    }

    // IPersistIDList
    IFACEMETHODIMP GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_NULL;
        return E_NOTIMPL;
    }
    IFACEMETHODIMP SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
    IFACEMETHODIMP GetIDList(PIDLIST_ABSOLUTE* list) override
    {
        *list = static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(m_spec.idList.size()));
        if (!*list)
            return E_OUTOFMEMORY;
        memcpy(*list, m_spec.idList.data(), m_spec.idList.size());
        return S_OK;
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
        // A configured failure wins over every name form and leaves the out pointer null.
        if (FAILED(m_spec.hrDisplayName))
            return m_spec.hrDisplayName;
        if (sigdn == SIGDN_FILESYSPATH) {
            // An item with no path fails for this form alone; its name still answers the others.
            if (m_spec.path.empty())
                return E_INVALIDARG;
            return CopyToTaskMem(m_spec.path, ppszName);
        }
        // With both strings empty this succeeds with an allocated empty string, which the caller
        // must free like a longer one.
        return CopyToTaskMem(m_spec.name.empty() ? m_spec.path : m_spec.name, ppszName);
    }
    IFACEMETHODIMP GetAttributes(SFGAOF mask, SFGAOF* attributes) override
    {
        *attributes = 0;
        if (FAILED(m_spec.hrAttributes))
            return m_spec.hrAttributes;
        *attributes = m_spec.attributes & mask;
        // S_OK means that all requested bits are set: attributes 0x5 asked with mask 0x7 give 0x5
        // and S_FALSE. A zero mask gives S_OK.
        return *attributes == mask ? S_OK : S_FALSE;
    }
    // The hint is ignored. A null counterpart compares as the text "null", and two items whose
    // names both fail compare as equal.
    IFACEMETHODIMP Compare(IShellItem* other, SICHINTF, int* order) override
    {
        *order = ItemText(this).compare(ItemText(other));
        return *order == 0 ? S_OK : S_FALSE;
    }

private:
    FakeItemSpec m_spec;
};

class FakeShellItemArray final : public ComObject<FakeShellItemArray, IShellItemArray> {
public:
    explicit FakeShellItemArray(const std::vector<IShellItem*>& items)
    {
        InterlockedIncrement(&g_liveObjects);
        for (IShellItem* item : items)
            m_items.emplace_back(item);
    }
    ~FakeShellItemArray() { InterlockedDecrement(&g_liveObjects); }

    static const QITAB* InterfaceTable()
    {
        static const QITAB qit[] = {QITABENT(FakeShellItemArray, IShellItemArray), {}};
        return qit;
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
        // Valid indexes run from 0 to size - 1, so an empty array refuses index 0 too.
        if (index >= m_items.size())
            return E_INVALIDARG;
        // CopyTo adds a reference for the caller, who must release it.
        return m_items[index].CopyTo(ppsi);
    }
    IFACEMETHODIMP EnumItems(IEnumShellItems** ppenum) override
    {
        *ppenum = nullptr;
        return E_NOTIMPL;
    }

private:
    std::vector<CComPtr<IShellItem>> m_items;
};

} // namespace

CComPtr<IShellItem> MakeFakeItem(const FakeItemSpec& spec)
{
    // The item's first reference goes to the smart pointer as it is (no AddRef).
    CComPtr<IShellItem> item;
    item.Attach(new FakeShellItem(spec));
    return item;
}

CComPtr<IShellItem> MakeFakeFileItem(const std::wstring& path, SFGAOF attributes)
{
    FakeItemSpec spec;
    spec.path = path;
    spec.attributes = attributes;
    return MakeFakeItem(spec);
}

CComPtr<IShellItem> MakeFakeVirtualItem(const std::wstring& name, SFGAOF attributes)
{
    FakeItemSpec spec;
    spec.name = name;
    spec.attributes = attributes;
    return MakeFakeItem(spec);
}

CComPtr<IShellItemArray> MakeFakeItemArray(const std::vector<IShellItem*>& items)
{
    CComPtr<IShellItemArray> array;
    array.Attach(new FakeShellItemArray(items));
    return array;
}

LONG FakeShellItemLiveObjects()
{
    return InterlockedCompareExchange(&g_liveObjects, 0, 0);
}

std::string ItemText(IShellItem* item)
{
    if (!item)
        return "null";
    LPWSTR name = nullptr;
    // For this form a fake prefers its name to its path, so an item with both is recorded by name.
    if (FAILED(item->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &name)) || !name)
        return "unnamed";
    // Length -1 makes the count include the terminator: "abc" measures 4 bytes and the string gets
    // 3.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, name, -1, &text[0], bytes, nullptr, nullptr);
    CoTaskMemFree(name);
    return text;
}
