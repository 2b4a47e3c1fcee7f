// The namespace tree control's COM face: roots, items, selection, styles, sink and site.
// Window procedures and tree-view notifications live in ShellTreeWindow.cpp.
#include "ShellTreeControl.h"
#include "ShellTreeIcons.h"
#include <shlwapi.h>
#include <uxtheme.h>
#include <algorithm>
#include <cstring>
#include <new>

namespace shelltree {
namespace {

// Translates the COM interface into calls on the host, its node model and the tree view window.
// Methods that take a shell item turn it into a node with host.findNode and then act on that
// node's row; most do so inside a Model::Guard that lasts until they return. Roots are added from
// ID lists, so the tree works with its own items and not with the caller's objects. Initialize has
// to come first for whatever needs the tree view; before it, those methods answer with an error.
constexpr DWORD adviseCookie = 1;

} // namespace

Control::Busy::Busy(Control& c) noexcept : control(c) { ++control.busyDepth; }

Control::Busy::~Busy()
{
    if (--control.busyDepth == 0)
        control.retired.clear();
}

Control::Control() noexcept { objectCreated(); }

Control::Node::~Node()
{
    if (owner)
        owner->stopAwaiting(this);
}

Control::~Control()
{
    if (host && IsWindow(host)) {
        // The window outlives us: it forgets us first, so nothing reaches a half-destroyed object.
        SetWindowLongPtrW(host, GWLP_USERDATA, 0);
        if (tree) {
            detachTree();
            TreeView_DeleteAllItems(tree);
            TreeView_SetImageList(tree, nullptr, TVSIL_STATE);
        }
    }
    releaseEverything();
    objectDestroyed();
}

HRESULT Control::create(REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    Control* control = new (std::nothrow) Control();
    if (!control)
        return E_OUTOFMEMORY;
    // QueryInterface takes the caller's reference and Release gives up the one the object was
    // created with. If the interface is not supported, that Release destroys the object and the
    // error is returned.
    HRESULT hr = control->QueryInterface(riid, ppv);
    control->Release();
    return hr;
}

void Control::releaseEverything() noexcept
{
    editing = nullptr;
    if (host)
        forgetIcons(host);
    for (auto& root : roots)
        root->removed = true;
    std::vector<std::unique_ptr<Root>> gone;
    gone.swap(roots);
    if (busyDepth > 0) {
        for (auto& root : gone)
            retired.push_back(std::move(root));
    }
    gone.clear();
    events.reset();
    customDraw.reset();
    dropHandler.reset();
    site.reset();
    if (stateImages)
        ImageList_Destroy(stateImages);
    stateImages = nullptr;
    checkKinds = 0;
    host = nullptr;
    tree = nullptr;
}

// ---- IUnknown ------------------------------------------------------------------------------

IFACEMETHODIMP Control::QueryInterface(REFIID riid, void** ppv)
{
    static const QITAB table[] = {
        QITABENT(Control, INameSpaceTreeControl2),
        QITABENTMULTI(Control, INameSpaceTreeControl, INameSpaceTreeControl2),
        QITABENT(Control, IOleWindow),
        QITABENT(Control, IObjectWithSite),
        {nullptr, 0},
    };
    return QISearch(this, table, riid, ppv);
}

IFACEMETHODIMP_(ULONG) Control::AddRef() { return InterlockedIncrement(&refCount); }

IFACEMETHODIMP_(ULONG) Control::Release()
{
    const LONG count = InterlockedDecrement(&refCount);
    if (count == 0)
        delete this;
    return count;
}

// ---- Sink and site -------------------------------------------------------------------------

IFACEMETHODIMP Control::TreeAdvise(IUnknown* punk, DWORD* pdwCookie)
{
    if (!pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    if (!punk)
        return E_INVALIDARG;
    if (events || customDraw)
        return E_FAIL;
    ComRef<INameSpaceTreeControlEvents> newEvents;
    ComRef<INameSpaceTreeControlCustomDraw> newDraw;
    ComRef<INameSpaceTreeControlDropHandler> newDrop;
    punk->QueryInterface(IID_PPV_ARGS(newEvents.put()));
    punk->QueryInterface(IID_PPV_ARGS(newDraw.put()));
    punk->QueryInterface(IID_PPV_ARGS(newDrop.put()));
    if (!newEvents && !newDraw && !newDrop)
        return E_NOINTERFACE;
    events = newEvents;
    customDraw = newDraw;
    dropHandler = newDrop;
    *pdwCookie = adviseCookie;
    if (tree)
        InvalidateRect(tree, nullptr, TRUE);
    return S_OK;
}

IFACEMETHODIMP Control::TreeUnadvise(DWORD dwCookie)
{
    if (dwCookie != adviseCookie || (!events && !customDraw && !dropHandler))
        return E_INVALIDARG;
    events.reset();
    customDraw.reset();
    dropHandler.reset();
    return S_OK;
}

IFACEMETHODIMP Control::SetSite(IUnknown* punkSite)
{
    site = punkSite;
    return S_OK;
}

IFACEMETHODIMP Control::GetSite(REFIID riid, void** ppvSite)
{
    if (!ppvSite)
        return E_POINTER;
    *ppvSite = nullptr;
    return site ? site->QueryInterface(riid, ppvSite) : E_FAIL;
}

IFACEMETHODIMP Control::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = host;
    return host ? S_OK : E_FAIL;
}

IFACEMETHODIMP Control::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// ---- Styles --------------------------------------------------------------------------------

IFACEMETHODIMP Control::SetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE nstcsStyle)
{
    style = (style & ~nstcsMask) | (nstcsStyle & nstcsMask);
    applyStyles();
    return S_OK;
}

IFACEMETHODIMP Control::GetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE* pnstcsStyle)
{
    if (!pnstcsStyle)
        return E_POINTER;
    *pnstcsStyle = style & nstcsMask;
    return S_OK;
}

IFACEMETHODIMP Control::SetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2 nstcsStyle)
{
    style2 = static_cast<NSTCSTYLE2>((style2 & ~nstcsMask) | (nstcsStyle & nstcsMask));
    return S_OK;
}

IFACEMETHODIMP Control::GetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2* pnstcsStyle)
{
    if (!pnstcsStyle)
        return E_POINTER;
    *pnstcsStyle = static_cast<NSTCSTYLE2>(style2 & nstcsMask);
    return S_OK;
}

IFACEMETHODIMP Control::SetTheme(LPCWSTR pszTheme)
{
    if (!tree)
        return E_UNEXPECTED;
    return SetWindowTheme(tree, pszTheme, nullptr);
}

// ---- Roots ---------------------------------------------------------------------------------

IFACEMETHODIMP Control::AppendRoot(IShellItem* psiRoot, SHCONTF grfEnumFlags,
                                   NSTCROOTSTYLE grfRootStyle, IShellItemFilter* pif)
{
    return InsertRoot(static_cast<int>(roots.size()), psiRoot, grfEnumFlags, grfRootStyle, pif);
}

IFACEMETHODIMP Control::InsertRoot(int iIndex, IShellItem* psiRoot, SHCONTF grfEnumFlags,
                                   NSTCROOTSTYLE grfRootStyle, IShellItemFilter* pif)
{
    if (!psiRoot)
        return E_INVALIDARG;
    if (!tree)
        return E_UNEXPECTED;
    Busy busy(*this);
    IdList list = idListOf(psiRoot);
    if (!list)
        return E_INVALIDARG;
    ComRef<Item> item;
    HRESULT hr = Item::createFromIdList(list.get(), item.put());
    if (FAILED(hr))
        return hr;
    try {
        auto root = std::make_unique<Root>();
        root->flags = grfEnumFlags;
        root->style = grfRootStyle;
        root->filter = pif;
        root->node = std::make_unique<Node>();
        Node* node = root->node.get();
        node->owner = this;
        node->root = root.get();
        node->item = item;
        node->folder = (item->attributesOf(SFGAO_FOLDER) & SFGAO_FOLDER) != 0;
        LPWSTR name = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name))) {
            node->name = name;
            CoTaskMemFree(name);
        }
        node->named = true;
        const size_t index = (iIndex < 0 || static_cast<size_t>(iIndex) > roots.size())
                                 ? roots.size() : static_cast<size_t>(iIndex);
        HTREEITEM after = TVI_FIRST;
        for (size_t i = index; i-- > 0;) {
            if (roots[i]->node->handle) {
                after = roots[i]->node->handle;
                break;
            }
        }
        roots.insert(roots.begin() + index, std::move(root));
        Root* added = roots[index].get();
        if (grfRootStyle & NSTCRS_HIDDEN) {
            // A hidden root shows its children at the top level in its place.
            hr = enumerate(node);
        } else {
            hr = insertNode(node, TVI_ROOT, after);
            if (FAILED(hr)) {
                retire(std::move(roots[index]));
                roots.erase(roots.begin() + index);
                return hr;
            }
            if (events)
                events->OnItemAdded(item.get(), TRUE);
            if (!added->removed && (grfRootStyle & NSTCRS_EXPANDED))
                hr = expand(node);
        }
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

IFACEMETHODIMP Control::RemoveRoot(IShellItem* psiRoot)
{
    if (!psiRoot)
        return E_INVALIDARG;
    IdList list = idListOf(psiRoot);
    if (!list)
        return E_INVALIDARG;
    Busy busy(*this);
    for (size_t i = 0; i < roots.size(); ++i) {
        if (sameIdList(roots[i]->node->item->idList(), list.get())) {
            removeRoot(i);
            return S_OK;
        }
    }
    return E_FAIL;
}

IFACEMETHODIMP Control::RemoveAllRoots()
{
    Busy busy(*this);
    while (!roots.empty())
        removeRoot(roots.size() - 1);
    return S_OK;
}

void Control::fireDeleted(Node* node, bool before) noexcept
{
    if (!events)
        return;
    for (auto& child : node->children)
        fireDeleted(child.get(), before);
    if (!node->handle)
        return;
    const BOOL isRoot = node->parent == nullptr;
    if (before)
        events->OnBeforeItemDelete(node->item.get());
    else
        events->OnItemDeleted(node->item.get(), isRoot);
}

void Control::removeRoot(size_t index) noexcept
{
    std::unique_ptr<Root> root = std::move(roots[index]);
    roots.erase(roots.begin() + index);
    root->removed = true;
    editing = nullptr;
    Node* node = root->node.get();
    fireDeleted(node, true);
    if (tree) {
        if (node->handle) {
            TreeView_DeleteItem(tree, node->handle);
        } else {
            for (auto& child : node->children)
                TreeView_DeleteItem(tree, child->handle);
        }
    }
    fireDeleted(node, false);
    retire(std::move(root));
}

void Control::retire(std::unique_ptr<Root> root) noexcept
{
    if (busyDepth == 0)
        return;
    try {
        retired.push_back(std::move(root));
    } catch (const std::bad_alloc&) {
        // Nothing better to do than free it now; callers hold no pointers into it then.
    }
}

IFACEMETHODIMP Control::GetRootItems(IShellItemArray** ppsiaRootItems)
{
    if (!ppsiaRootItems)
        return E_POINTER;
    *ppsiaRootItems = nullptr;
    try {
        std::vector<ComRef<IShellItem>> items;
        for (auto& root : roots)
            items.push_back(root->node->item.get());
        return ItemArray::create(std::move(items), ppsiaRootItems);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// ---- Contents ------------------------------------------------------------------------------

Control::Node* Control::nodeOf(HTREEITEM handle) const noexcept
{
    if (!handle || !tree)
        return nullptr;
    TVITEMW item = {};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = handle;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<Node*>(item.lParam);
}

const std::wstring& Control::displayName(Node* node)
{
    if (node->named)
        return node->name;
    node->named = true;
    STRRET name = {};
    wchar_t text[MAX_PATH] = L"";
    Item* item = node->item.get();
    if (SUCCEEDED(item->parentFolder()->GetDisplayNameOf(item->childId(), SHGDN_INFOLDER | SHGDN_NORMAL, &name)))
        StrRetToBufW(&name, item->childId(), text, ARRAYSIZE(text));
    node->name = text;
    return node->name;
}

HRESULT Control::insertNode(Node* node, HTREEITEM parent, HTREEITEM after) noexcept
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    // The name is fetched when the tree view first asks for it, not while enumerating.
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = node->folder ? 1 : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(node);
    if (style & (NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES |
                 NSTCS_DIMMEDCHECKBOXES)) {
        insert.item.mask |= TVIF_STATE;
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    }
    node->handle = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    return node->handle ? S_OK : E_FAIL;
}

HRESULT Control::enumerate(Node* node)
{
    if (node->enumerated || !tree)
        return S_OK;
    node->enumerated = true;
    const HRESULT hr = enumerateChildren(node);
    if (FAILED(hr) && !node->root->removed) {
        // A failed enumeration leaves the folder as it was, to be tried again.
        for (auto& child : node->children)
            if (child->handle)
                TreeView_DeleteItem(tree, child->handle);
        node->children.clear();
        node->enumerated = false;
    }
    return hr;
}

HRESULT Control::enumerateChildren(Node* node)
{
    Root* root = node->root;
    ComRef<IShellFolder> folder;
    HRESULT hr = node->item->bindFolder(folder.put());
    if (FAILED(hr))
        return hr;
    SHCONTF flags = root->flags;
    if (root->filter) {
        SHCONTF asked = flags;
        if (SUCCEEDED(root->filter->GetEnumFlagsForItem(node->item.get(), &asked)))
            flags = asked;
    }
    // Hidden items are enumerated too: whether they show is the filter's decision.
    flags |= SHCONTF_INCLUDEHIDDEN | SHCONTF_INCLUDESUPERHIDDEN;
    ComRef<IEnumIDList> list;
    hr = folder->EnumObjects(host, flags, list.put());
    if (hr != S_OK || !list)
        return FAILED(hr) ? hr : S_OK;

    const bool junctions = (style & NSTCS_ALLOWJUNCTIONS) != 0;
    std::vector<std::unique_ptr<Node>> shown;
    PITEMID_CHILD childId = nullptr;
    while (!root->removed && list->Next(1, &childId, nullptr) == S_OK) {
        IdList absolute(ILCombine(node->item->idList(), childId));
        ILFree(childId);
        if (!absolute)
            return E_OUTOFMEMORY;
        PCUITEMID_CHILD last = ILFindLastID(absolute.get());
        SFGAOF attributes = SFGAO_FOLDER | SFGAO_STREAM;
        if (FAILED(folder->GetAttributesOf(1, &last, &attributes)))
            attributes = 0;
        ComRef<Item> item;
        hr = Item::create(folder.get(), std::move(absolute), attributes, SFGAO_FOLDER | SFGAO_STREAM,
                          item.put());
        if (FAILED(hr))
            return hr;
        if (root->filter && root->filter->IncludeItem(item.get()) != S_OK)
            continue;
        auto child = std::make_unique<Node>();
        child->owner = this;
        child->parent = node;
        child->root = root;
        child->level = node->handle ? node->level + 1 : 0;
        child->folder = (attributes & SFGAO_FOLDER) && (junctions || !(attributes & SFGAO_STREAM));
        child->item = std::move(item);
        shown.push_back(std::move(child));
    }
    if (root->removed)
        return S_OK;

    // Folders first, then in the folder's own order.
    IShellFolder* order = folder.get();
    std::stable_sort(shown.begin(), shown.end(), [order](const auto& a, const auto& b) {
        if (a->folder != b->folder)
            return a->folder;
        const HRESULT hr = order->CompareIDs(0, a->item->childId(), b->item->childId());
        return SUCCEEDED(hr) && static_cast<short>(HRESULT_CODE(hr)) < 0;
    });
    const HTREEITEM parent = node->handle ? node->handle : TVI_ROOT;
    node->children = std::move(shown);
    for (auto& child : node->children) {
        hr = insertNode(child.get(), parent, TVI_LAST);
        if (FAILED(hr))
            return hr;
    }
    if (node->handle && node->children.empty()) {
        TVITEMW item = {};
        item.mask = TVIF_CHILDREN | TVIF_HANDLE;
        item.hItem = node->handle;
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (events) {
        for (size_t i = 0; i < node->children.size() && !root->removed; ++i)
            events->OnItemAdded(node->children[i]->item.get(), FALSE);
    }
    return S_OK;
}

HRESULT Control::expand(Node* node)
{
    if (!node->handle)
        return enumerate(node);
    if (TreeView_GetItemState(tree, node->handle, TVIS_EXPANDED) & TVIS_EXPANDED)
        return S_OK;
    if (events) {
        HRESULT hr = events->OnItemStateChanging(node->item.get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED);
        if (SUCCEEDED(hr))
            hr = events->OnBeforeExpand(node->item.get());
        if (FAILED(hr))
            return hr;
    }
    HRESULT hr = enumerate(node);
    if (FAILED(hr) || node->root->removed)
        return hr;
    expandingOurselves = true;
    TreeView_Expand(tree, node->handle, TVE_EXPAND);
    expandingOurselves = false;
    if (events && !node->root->removed) {
        events->OnAfterExpand(node->item.get());
        events->OnItemStateChanged(node->item.get(), NSTCIS_EXPANDED, stateOf(node) & NSTCIS_EXPANDED);
    }
    return S_OK;
}

HRESULT Control::collapse(Node* node)
{
    if (!node->handle || !(TreeView_GetItemState(tree, node->handle, TVIS_EXPANDED) & TVIS_EXPANDED))
        return S_OK;
    if (events) {
        HRESULT hr = events->OnItemStateChanging(node->item.get(), NSTCIS_EXPANDED, NSTCIS_NONE);
        if (FAILED(hr))
            return hr;
    }
    expandingOurselves = true;
    TreeView_Expand(tree, node->handle, TVE_COLLAPSE);
    expandingOurselves = false;
    if (events && !node->root->removed)
        events->OnItemStateChanged(node->item.get(), NSTCIS_EXPANDED, stateOf(node) & NSTCIS_EXPANDED);
    return S_OK;
}

HRESULT Control::findNode(IShellItem* item, Node** found)
{
    *found = nullptr;
    if (!item)
        return E_INVALIDARG;
    if (!tree)
        return E_UNEXPECTED;
    IdList target = idListOf(item);
    if (!target)
        return E_INVALIDARG;
    for (size_t r = 0; r < roots.size(); ++r) {
        Root* root = roots[r].get();
        Node* node = root->node.get();
        PCIDLIST_ABSOLUTE rootList = node->item->idList();
        if (sameIdList(rootList, target.get())) {
            if (!node->handle)
                return E_INVALIDARG;
            *found = node;
            return S_OK;
        }
        if (!ILIsParent(rootList, target.get(), FALSE))
            continue;
        // Walk down one ID at a time, expanding the folders on the way that were never shown.
        PCUIDLIST_RELATIVE rest = ILFindChild(const_cast<PIDLIST_ABSOLUTE>(rootList), target.get());
        while (rest && !ILIsEmpty(rest)) {
            if (!node->enumerated) {
                HRESULT hr = expand(node);
                if (FAILED(hr))
                    return hr;
                if (root->removed)
                    return E_FAIL;
            }
            const USHORT size = rest->mkid.cb;
            Node* next = nullptr;
            for (auto& child : node->children) {
                PCUITEMID_CHILD id = child->item->childId();
                if (id->mkid.cb == size && std::memcmp(id, rest, size) == 0) {
                    next = child.get();
                    break;
                }
            }
            if (!next) {
                IdList single(reinterpret_cast<PIDLIST_ABSOLUTE>(ILCloneFirst(rest)));
                for (auto& child : node->children) {
                    if (!single)
                        break;
                    HRESULT hr = child->item->parentFolder()->CompareIDs(
                        0, child->item->childId(), reinterpret_cast<PCUIDLIST_RELATIVE>(single.get()));
                    if (SUCCEEDED(hr) && HRESULT_CODE(hr) == 0) {
                        next = child.get();
                        break;
                    }
                }
            }
            if (!next)
                return E_INVALIDARG;
            node = next;
            rest = ILNext(rest);
        }
        if (!node->handle)
            return E_INVALIDARG;
        *found = node;
        return S_OK;
    }
    return E_INVALIDARG;
}

NSTCITEMSTATE Control::stateOf(Node* node) const noexcept
{
    if (!node->handle || !tree)
        return NSTCIS_NONE;
    const UINT state = TreeView_GetItemState(tree, node->handle, TVIS_SELECTED | TVIS_EXPANDED | TVIS_BOLD);
    NSTCITEMSTATE result = NSTCIS_NONE;
    if (state & TVIS_SELECTED)
        result |= NSTCIS_SELECTED;
    if ((state & TVIS_EXPANDED) && !node->children.empty())
        result |= NSTCIS_EXPANDED;
    if (state & TVIS_BOLD)
        result |= NSTCIS_BOLD;
    if (node->disabled)
        result |= NSTCIS_DISABLED;
    return result;
}

// ---- Items ---------------------------------------------------------------------------------

IFACEMETHODIMP Control::SetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisFlags)
{
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    const NSTCITEMSTATE on = nstcisMask & nstcisFlags;
    if (nstcisMask & NSTCIS_EXPANDED) {
        if (on & NSTCIS_EXPANDED) {
            hr = expand(node);
            if (FAILED(hr))
                return hr;
        } else {
            hr = collapse(node);
            if (FAILED(hr))
                return hr;
        }
    }
    if (node->root->removed)
        return S_OK;
    if (nstcisMask & (NSTCIS_SELECTED | NSTCIS_SELECTEDNOEXPAND)) {
        if (on & (NSTCIS_SELECTED | NSTCIS_SELECTEDNOEXPAND))
            TreeView_SelectItem(tree, node->handle);
        else if (TreeView_GetSelection(tree) == node->handle)
            TreeView_SelectItem(tree, nullptr);
    }
    if (node->root->removed)
        return S_OK;
    if (nstcisMask & NSTCIS_BOLD)
        TreeView_SetItemState(tree, node->handle, (on & NSTCIS_BOLD) ? TVIS_BOLD : 0, TVIS_BOLD);
    if (nstcisMask & NSTCIS_DISABLED) {
        node->disabled = (on & NSTCIS_DISABLED) != 0;
        RECT rect;
        if (TreeView_GetItemRect(tree, node->handle, &rect, FALSE))
            InvalidateRect(tree, &rect, TRUE);
    }
    return S_OK;
}

IFACEMETHODIMP Control::GetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE* pnstcisFlags)
{
    if (!pnstcisFlags)
        return E_POINTER;
    *pnstcisFlags = NSTCIS_NONE;
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    *pnstcisFlags = stateOf(node) & nstcisMask;
    return S_OK;
}

IFACEMETHODIMP Control::GetSelectedItems(IShellItemArray** psiaItems)
{
    if (!psiaItems)
        return E_POINTER;
    *psiaItems = nullptr;
    Node* node = tree ? nodeOf(TreeView_GetSelection(tree)) : nullptr;
    if (!node)
        return E_FAIL;
    try {
        std::vector<ComRef<IShellItem>> items;
        items.push_back(node->item.get());
        return ItemArray::create(std::move(items), psiaItems);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

IFACEMETHODIMP Control::GetItemCustomState(IShellItem* psi, int* piStateNumber)
{
    if (!piStateNumber)
        return E_POINTER;
    *piStateNumber = 0;
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    *piStateNumber = (TreeView_GetItemState(tree, node->handle, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    return S_OK;
}

IFACEMETHODIMP Control::SetItemCustomState(IShellItem* psi, int iStateNumber)
{
    if (iStateNumber < 0 || iStateNumber > 15)
        return E_INVALIDARG;
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    TreeView_SetItemState(tree, node->handle, INDEXTOSTATEIMAGEMASK(iStateNumber), TVIS_STATEIMAGEMASK);
    return S_OK;
}

IFACEMETHODIMP Control::EnsureItemVisible(IShellItem* psi)
{
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    TreeView_EnsureVisible(tree, node->handle);
    return S_OK;
}

IFACEMETHODIMP Control::GetNextItem(IShellItem* psi, NSTCGNI nstcgi, IShellItem** ppsiNext)
{
    if (!ppsiNext)
        return E_POINTER;
    *ppsiNext = nullptr;
    if (!tree)
        return E_UNEXPECTED;
    Busy busy(*this);
    HTREEITEM next = nullptr;
    if (nstcgi == NSTCGNI_FIRSTVISIBLE || nstcgi == NSTCGNI_LASTVISIBLE) {
        next = TreeView_GetNextItem(tree, nullptr,
                                    nstcgi == NSTCGNI_FIRSTVISIBLE ? TVGN_FIRSTVISIBLE : TVGN_LASTVISIBLE);
    } else {
        Node* node = nullptr;
        HRESULT hr = findNode(psi, &node);
        if (FAILED(hr))
            return hr;
        UINT how = 0;
        switch (nstcgi) {
        case NSTCGNI_NEXT: how = TVGN_NEXT; break;
        case NSTCGNI_NEXTVISIBLE: how = TVGN_NEXTVISIBLE; break;
        case NSTCGNI_PREV: how = TVGN_PREVIOUS; break;
        case NSTCGNI_PREVVISIBLE: how = TVGN_PREVIOUSVISIBLE; break;
        case NSTCGNI_PARENT: how = TVGN_PARENT; break;
        case NSTCGNI_CHILD:
            how = TVGN_CHILD;
            hr = enumerate(node);
            if (FAILED(hr))
                return hr;
            break;
        default: return E_INVALIDARG;
        }
        next = TreeView_GetNextItem(tree, node->handle, how);
    }
    Node* nextNode = nodeOf(next);
    if (!nextNode)
        return E_FAIL;
    *ppsiNext = ComRef<IShellItem>(nextNode->item.get()).detach();
    return S_OK;
}

IFACEMETHODIMP Control::HitTest(POINT* ppt, IShellItem** ppsiOut)
{
    if (!ppsiOut)
        return E_POINTER;
    *ppsiOut = nullptr;
    if (!ppt)
        return E_INVALIDARG;
    if (!tree)
        return E_UNEXPECTED;
    TVHITTESTINFO hit = {};
    hit.pt = *ppt;
    Node* node = nodeOf(TreeView_HitTest(tree, &hit));
    if (!node)
        return S_FALSE;
    *ppsiOut = ComRef<IShellItem>(node->item.get()).detach();
    return S_OK;
}

IFACEMETHODIMP Control::GetItemRect(IShellItem* psi, RECT* prect)
{
    if (!prect)
        return E_POINTER;
    Busy busy(*this);
    Node* node = nullptr;
    HRESULT hr = findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    return TreeView_GetItemRect(tree, node->handle, prect, TRUE) ? S_OK : S_FALSE;
}

IFACEMETHODIMP Control::CollapseAll()
{
    if (!tree)
        return E_UNEXPECTED;
    Busy busy(*this);
    try {
        std::vector<Node*> pending;
        for (auto& root : roots)
            pending.push_back(root->node.get());
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            collapse(node);
            for (auto& child : node->children)
                if (child->enumerated)
                    pending.push_back(child.get());
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace shelltree
