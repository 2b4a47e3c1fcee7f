// Shell items, as our tree control hands them out (see Item.h).
#include "model/Item.h"
#include <shlwapi.h>
#include <shlguid.h>
#include <wininet.h>
#include <cstring>
#include <new>

namespace shelltree {
namespace {

// The desktop has no parent folder to ask; these are the attributes it always carries.
constexpr SFGAOF desktopAttributes =
    SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STORAGEANCESTOR;

// A drive-letter or UNC path; virtual items answer "::{...}" names instead.
bool isFileSystemPath(LPCWSTR text) noexcept
{
    if (!text || !text[0])
        return false;
    if (text[1] == L':' && (text[2] == L'\\' || text[2] == 0))
        return true;
    return text[0] == L'\\' && text[1] == L'\\';
}

HRESULT desktopFolder(ComRef<IShellFolder>& folder) noexcept
{
    return SHGetDesktopFolder(folder.put());
}

// Splits an absolute list into its parent's list and its last ID (both empty for the
// desktop's empty list); false without memory.
bool split(PCIDLIST_ABSOLUTE absolute, std::shared_ptr<const FolderIds>& parentList, IdList& own) noexcept
{
    IdList parentCopy(ILCloneFull(absolute));
    if (!parentCopy)
        return false;
    ILRemoveLastID(parentCopy.get());
    own.reset(ILIsEmpty(absolute) ? ILCloneFull(absolute)
                                  : reinterpret_cast<PIDLIST_ABSOLUTE>(ILCloneFirst(ILFindLastID(absolute))));
    if (!own)
        return false;
    parentList = FolderIds::make(std::move(parentCopy));
    return parentList != nullptr;
}

// The path lent to one item of this thread (Item::PathLent).
struct LentPath {
    const void* item;
    const std::wstring* path;
};
thread_local LentPath lentPath = {nullptr, nullptr};

} // namespace

Item::PathLent::PathLent(const Item* item, const std::wstring* path) noexcept
{
    lentPath = {path ? item : nullptr, path};
}

Item::PathLent::~PathLent() { lentPath = {nullptr, nullptr}; }

namespace {

// Whether every item of the list lies inside the block the shell's allocator gave it, and the
// list ends there: a list whose sizes claim more than it holds would be read past its end.
bool wellFormed(PCIDLIST_ABSOLUTE list) noexcept
{
    ComRef<IMalloc> allocator;
    if (!list || FAILED(CoGetMalloc(1, allocator.put())))
        return false;
    const SIZE_T size = allocator->GetSize(const_cast<ITEMIDLIST_ABSOLUTE*>(list));
    if (size == static_cast<SIZE_T>(-1))
        return true;  // not a block the allocator knows: nothing to measure it against
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    SIZE_T at = 0;
    while (at + sizeof(USHORT) <= size) {
        USHORT cb = 0;
        std::memcpy(&cb, bytes + at, sizeof(cb));
        if (cb == 0)
            return true;
        if (cb < sizeof(USHORT) || cb > size - at)
            return false;
        at += cb;
    }
    return false;
}

} // namespace

// The object's own list is asked first, so that it is measured as it was handed out (a copy
// would already have been read past its end).
IdList idListOf(IUnknown* object) noexcept
{
    IdList list;
    if (!object)
        return list;
    ComRef<IPersistIDList> persist;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(persist.put())))) {
        if (FAILED(persist->GetIDList(list.put())))
            list.reset();
    } else if (FAILED(SHGetIDListFromObject(object, list.put()))) {
        list.reset();
    }
    if (list && !wellFormed(list.get()))
        list.reset();
    return list;
}

bool sameIdList(PCIDLIST_ABSOLUTE a, PCIDLIST_ABSOLUTE b) noexcept
{
    if (!a || !b)
        return false;
    const UINT size = ILGetSize(a);
    if (size == ILGetSize(b) && std::memcmp(a, b, size) == 0)
        return true;
    return ILIsEqual(a, b) != FALSE;
}

std::wstring fileSystemPath(IShellItem* item)
{
    LPWSTR path = nullptr;
    if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return {};
    std::wstring result = path;
    CoTaskMemFree(path);
    return result;
}

// ---- FolderIds -----------------------------------------------------------------------------

std::shared_ptr<const FolderIds> FolderIds::make(IdList absolute) noexcept
{
    if (!absolute)
        return nullptr;
    try {
        auto made = std::make_shared<FolderIds>();
        made->own = std::move(absolute);
        return made;
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<const FolderIds> FolderIds::make(std::shared_ptr<const FolderIds> up, PCUITEMID_CHILD child) noexcept
{
    IdList own(reinterpret_cast<PIDLIST_ABSOLUTE>(ILClone(reinterpret_cast<PCUIDLIST_RELATIVE>(child))));
    if (!up || !own)
        return nullptr;
    try {
        auto made = std::make_shared<FolderIds>();
        made->up = std::move(up);
        made->own = std::move(own);
        return made;
    } catch (...) {
        return nullptr;
    }
}

UINT FolderIds::bytes() const noexcept
{
    return (up ? up->bytes() : 0) + ILGetSize(own.get()) - sizeof(USHORT);
}

BYTE* FolderIds::copyTo(BYTE* at) const noexcept
{
    if (up)
        at = up->copyTo(at);
    const UINT size = ILGetSize(own.get()) - sizeof(USHORT);
    std::memcpy(at, own.get(), size);
    return at + size;
}

IdList FolderIds::combined(PCUIDLIST_RELATIVE child) const noexcept
{
    const UINT childBytes = child ? ILGetSize(child) - sizeof(USHORT) : 0;
    const UINT size = bytes() + childBytes;
    auto* list = static_cast<BYTE*>(CoTaskMemAlloc(size + sizeof(USHORT)));
    if (!list)
        return IdList();
    BYTE* end = copyTo(list);
    if (childBytes)
        std::memcpy(end, child, childBytes);
    end[childBytes] = end[childBytes + 1] = 0;
    return IdList(reinterpret_cast<PIDLIST_ABSOLUTE>(list));
}

// ---- Item ----------------------------------------------------------------------------------

void Item::assign(IShellFolder* folder, std::shared_ptr<const FolderIds> list, IdList id, SFGAOF attributes,
                  SFGAOF known) noexcept
{
    parent = folder;
    parentList = std::move(list);
    own = std::move(id);
    knownAttributes = attributes & known;
    knownMask = known;
}

HRESULT Item::create(IShellFolder* parent, IdList absolute, SFGAOF attributes, SFGAOF known,
                     Item** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!parent || !absolute)
        return E_INVALIDARG;
    std::shared_ptr<const FolderIds> parentList;
    IdList own;
    if (!split(absolute.get(), parentList, own))
        return E_OUTOFMEMORY;
    return createChild(parent, std::move(parentList), reinterpret_cast<PITEMID_CHILD>(own.detach()), attributes,
                       known, out);
}

HRESULT Item::createChild(IShellFolder* parent, std::shared_ptr<const FolderIds> parentList, PITEMID_CHILD child,
                          SFGAOF attributes, SFGAOF known, Item** out) noexcept
{
    IdList own(reinterpret_cast<PIDLIST_ABSOLUTE>(child));
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!parent || !parentList || !own)
        return E_INVALIDARG;
    Item* item = new (std::nothrow) Item();
    if (!item)
        return E_OUTOFMEMORY;
    item->assign(parent, std::move(parentList), std::move(own), attributes, known);
    *out = item;
    return S_OK;
}

IdList Item::idList() const noexcept
{
    return parentList->combined(childId());
}

HRESULT Item::createFromIdList(PCIDLIST_ABSOLUTE list, Item** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!list)
        return E_INVALIDARG;
    ComRef<IShellFolder> desktop;
    HRESULT hr = desktopFolder(desktop);
    if (FAILED(hr))
        return hr;
    IdList copy(ILCloneFull(list));
    IdList parentList(ILCloneFull(list));
    if (!copy || !parentList)
        return E_OUTOFMEMORY;
    ComRef<IShellFolder> folder = desktop;
    if (!ILIsEmpty(list)) {
        ILRemoveLastID(parentList.get());
        if (!ILIsEmpty(parentList.get())) {
            hr = desktop->BindToObject(parentList.get(), nullptr, IID_PPV_ARGS(folder.put()));
            if (FAILED(hr))
                return hr;
        }
    }
    return create(folder.get(), std::move(copy), ILIsEmpty(list) ? desktopAttributes : 0,
                  ILIsEmpty(list) ? ~SFGAOF(0) : 0, out);
}

HRESULT Item::bindFolder(IShellFolder** folder) noexcept
{
    if (ILIsEmpty(childId()))
        return parent->QueryInterface(IID_PPV_ARGS(folder));
    return parent->BindToObject(childId(), nullptr, IID_PPV_ARGS(folder));
}

SFGAOF Item::attributesOf(SFGAOF mask) noexcept
{
    SFGAOF attributes = 0;
    return SUCCEEDED(GetAttributes(mask, &attributes)) ? attributes : 0;
}

const QITAB* Item::interfaceTable() noexcept
{
    static const QITAB table[] = {
        QITABENT(Item, IShellItem),
        QITABENT(Item, IPersistIDList),
        QITABENTMULTI(Item, IPersist, IPersistIDList),
        QITABENT(Item, IParentAndItem),
        {nullptr, 0},
    };
    return table;
}

IFACEMETHODIMP Item::BindToHandler(IBindCtx* pbc, REFGUID bhid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    PCUITEMID_CHILD child = childId();
    const bool isDesktop = ILIsEmpty(child);
    if (bhid == BHID_SFObject) {
        ComRef<IShellFolder> folder;
        HRESULT hr = bindFolder(folder.put());
        return FAILED(hr) ? hr : folder->QueryInterface(riid, ppv);
    }
    if (bhid == BHID_SFViewObject) {
        ComRef<IShellFolder> folder;
        HRESULT hr = bindFolder(folder.put());
        return FAILED(hr) ? hr : folder->CreateViewObject(nullptr, riid, ppv);
    }
    if ((bhid == BHID_SFUIObject || bhid == BHID_DataObject) && !isDesktop)
        return parent->GetUIObjectOf(nullptr, 1, &child, riid, nullptr, ppv);
    if ((bhid == BHID_Stream || bhid == BHID_Storage) && !isDesktop)
        return parent->BindToStorage(child, pbc, riid, ppv);
    // Every other handler is the system item's to find.
    ComRef<IShellItem> systemItem;
    const IdList absolute = idList();
    if (!absolute)
        return E_OUTOFMEMORY;
    HRESULT hr = SHCreateItemFromIDList(absolute.get(), IID_PPV_ARGS(systemItem.put()));
    return FAILED(hr) ? hr : systemItem->BindToHandler(pbc, bhid, riid, ppv);
}

IFACEMETHODIMP Item::GetParent(IShellItem** ppsi)
{
    if (!ppsi)
        return E_POINTER;
    *ppsi = nullptr;
    if (ILIsEmpty(childId()))
        return E_FAIL;
    const IdList parentOfItem = parentList->combined();
    if (!parentOfItem)
        return E_OUTOFMEMORY;
    Item* item = nullptr;
    HRESULT hr = createFromIdList(parentOfItem.get(), &item);
    *ppsi = item;
    return hr;
}

IFACEMETHODIMP Item::GetDisplayName(SIGDN sigdnName, LPWSTR* ppszName)
{
    if (!ppszName)
        return E_POINTER;
    *ppszName = nullptr;
    if (sigdnName == SIGDN_FILESYSPATH && lentPath.item == this)
        return SHStrDupW(lentPath.path->c_str(), ppszName);
    // The low word of a SIGDN value is the SHGDN form the folder understands.
    const SHGDNF form = static_cast<DWORD>(sigdnName) & 0xFFFF;
    STRRET name = {};
    PCUITEMID_CHILD child = childId();
    HRESULT hr = parent->GetDisplayNameOf(child, form, &name);
    if (FAILED(hr))
        return hr;
    LPWSTR text = nullptr;
    hr = StrRetToStrW(&name, child, &text);
    if (FAILED(hr))
        return hr;
    if (sigdnName != SIGDN_FILESYSPATH && sigdnName != SIGDN_URL) {
        *ppszName = text;
        return S_OK;
    }
    if (!isFileSystemPath(text)) {
        CoTaskMemFree(text);
        return E_INVALIDARG;
    }
    if (sigdnName == SIGDN_FILESYSPATH) {
        *ppszName = text;
        return S_OK;
    }
    wchar_t url[INTERNET_MAX_URL_LENGTH];
    DWORD length = ARRAYSIZE(url);
    hr = UrlCreateFromPathW(text, url, &length, 0);
    CoTaskMemFree(text);
    return FAILED(hr) ? hr : SHStrDupW(url, ppszName);
}

IFACEMETHODIMP Item::GetAttributes(SFGAOF sfgaoMask, SFGAOF* psfgaoAttribs)
{
    if (!psfgaoAttribs)
        return E_POINTER;
    SFGAOF attributes = sfgaoMask;
    if ((sfgaoMask & ~knownMask) == 0) {
        attributes = knownAttributes & sfgaoMask;
    } else {
        PCUITEMID_CHILD child = childId();
        HRESULT hr = parent->GetAttributesOf(1, &child, &attributes);
        if (FAILED(hr)) {
            *psfgaoAttribs = 0;
            return hr;
        }
        attributes &= sfgaoMask;
    }
    *psfgaoAttribs = attributes;
    return attributes == sfgaoMask ? S_OK : S_FALSE;
}

IFACEMETHODIMP Item::Compare(IShellItem* psi, SICHINTF hint, int* piOrder)
{
    if (!piOrder)
        return E_POINTER;
    *piOrder = 0;
    if (!psi)
        return E_INVALIDARG;
    IdList other = idListOf(psi);
    if (!other)
        return E_INVALIDARG;
    const IdList absolute = idList();
    if (!absolute)
        return E_OUTOFMEMORY;
    const UINT size = ILGetSize(absolute.get());
    if (size == ILGetSize(other.get()) && std::memcmp(absolute.get(), other.get(), size) == 0)
        return S_OK;
    ComRef<IShellFolder> desktop;
    HRESULT hr = desktopFolder(desktop);
    if (FAILED(hr))
        return hr;
    const LPARAM how = static_cast<DWORD>(hint) & (SHCIDS_ALLFIELDS | SHCIDS_CANONICALONLY);
    hr = desktop->CompareIDs(how, absolute.get(), other.get());
    if (FAILED(hr))
        return hr;
    *piOrder = static_cast<short>(HRESULT_CODE(hr));
    return *piOrder == 0 ? S_OK : S_FALSE;
}

IFACEMETHODIMP Item::GetClassID(CLSID* pclsid)
{
    if (!pclsid)
        return E_POINTER;
    *pclsid = CLSID_ShellItem;
    return S_OK;
}

IFACEMETHODIMP Item::SetIDList(PCIDLIST_ABSOLUTE pidl)
{
    if (!pidl)
        return E_INVALIDARG;
    Item* fresh = nullptr;
    HRESULT hr = createFromIdList(pidl, &fresh);
    if (FAILED(hr))
        return hr;
    assign(fresh->parent.get(), fresh->parentList, std::move(fresh->own), fresh->knownAttributes, fresh->knownMask);
    fresh->Release();
    return S_OK;
}

IFACEMETHODIMP Item::GetIDList(PIDLIST_ABSOLUTE* ppidl)
{
    if (!ppidl)
        return E_POINTER;
    *ppidl = idList().detach();
    return *ppidl ? S_OK : E_OUTOFMEMORY;
}

IFACEMETHODIMP Item::SetParentAndItem(PCIDLIST_ABSOLUTE pidlParent, IShellFolder* psf,
                                      PCUITEMID_CHILD pidlChild)
{
    if (!pidlParent || !pidlChild)
        return E_INVALIDARG;
    IdList list(ILCombine(pidlParent, pidlChild));
    if (!list)
        return E_OUTOFMEMORY;
    if (!psf)
        return SetIDList(list.get());
    std::shared_ptr<const FolderIds> parentOfList;
    IdList id;
    if (!split(list.get(), parentOfList, id))
        return E_OUTOFMEMORY;
    assign(psf, std::move(parentOfList), std::move(id), 0, 0);
    return S_OK;
}

IFACEMETHODIMP Item::GetParentAndItem(PIDLIST_ABSOLUTE* ppidlParent, IShellFolder** ppsf,
                                      PITEMID_CHILD* ppidlChild)
{
    if (ppidlParent) {
        *ppidlParent = parentList->combined().detach();
    }
    if (ppsf) {
        *ppsf = parent.get();
        parent->AddRef();
    }
    if (ppidlChild)
        *ppidlChild = ILCloneChild(childId());
    const bool failed = (ppidlParent && !*ppidlParent) || (ppidlChild && !*ppidlChild);
    if (!failed)
        return S_OK;
    if (ppidlParent && *ppidlParent)
        ILFree(*ppidlParent);
    if (ppidlChild && *ppidlChild)
        ILFree(*ppidlChild);
    if (ppsf)
        ComRef<IShellFolder>::adopt(*ppsf);
    return E_OUTOFMEMORY;
}

} // namespace shelltree
