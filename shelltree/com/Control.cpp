// The namespace tree control's COM surface (see Control.h): each method checks its
// arguments and hands the work to the host and its node model.
#include "com/Control.h"
#include "model/ItemArray.h"
#include <shlwapi.h>
#include <uxtheme.h>
#include <algorithm>
#include <new>

namespace shelltree {
namespace {

constexpr DWORD adviseCookie = 1;

} // namespace

HRESULT Control::create(REFIID riid, void** ppv) noexcept
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    Control* control = new (std::nothrow) Control();
    if (!control)
        return E_OUTOFMEMORY;
    HRESULT hr = control->QueryInterface(riid, ppv);
    control->Release();
    return hr;
}

const QITAB* Control::interfaceTable() noexcept
{
    static const QITAB table[] = {
        QITABENT(Control, INameSpaceTreeControl2),
        QITABENTMULTI(Control, INameSpaceTreeControl, INameSpaceTreeControl2),
        QITABENT(Control, IOleWindow),
        QITABENT(Control, IObjectWithSite),
        {nullptr, 0},
    };
    return table;
}

// ---- Window, sink and site -----------------------------------------------------------------

IFACEMETHODIMP Control::Initialize(HWND hwndParent, RECT* prc, NSTCSTYLE nsctsFlags)
{
    Call call(*this);
    if (host.window())
        return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    return windows.create(hwndParent, prc ? *prc : RECT{}, nsctsFlags);
}

IFACEMETHODIMP Control::TreeAdvise(IUnknown* punk, DWORD* pdwCookie)
{
    Call call(*this);
    if (!pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    if (!punk)
        return E_INVALIDARG;
    if (host.sink().events || host.sink().customDraw)
        return E_FAIL;
    Sink offered;
    punk->QueryInterface(IID_PPV_ARGS(offered.events.put()));
    punk->QueryInterface(IID_PPV_ARGS(offered.customDraw.put()));
    punk->QueryInterface(IID_PPV_ARGS(offered.dropHandler.put()));
    if (!offered)
        return E_FAIL;
    host.advise(offered);
    *pdwCookie = adviseCookie;
    if (host.treeView())
        InvalidateRect(host.treeView(), nullptr, TRUE);
    return S_OK;
}

// Windows ignores the cookie: any number releases the one advised sink, and answers S_OK, also
// after the window has gone.
IFACEMETHODIMP Control::TreeUnadvise(DWORD)
{
    Call call(*this);
    host.advise(Sink());
    return S_OK;
}

IFACEMETHODIMP Control::SetSite(IUnknown* punkSite)
{
    Call call(*this);
    host.setSite(punkSite);
    return S_OK;
}

IFACEMETHODIMP Control::GetSite(REFIID riid, void** ppvSite)
{
    if (!ppvSite)
        return E_POINTER;
    *ppvSite = nullptr;
    return host.site() ? host.site()->QueryInterface(riid, ppvSite) : E_FAIL;
}

IFACEMETHODIMP Control::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = host.window();  // null before Initialize, and still S_OK, as Windows answers
    return S_OK;
}

IFACEMETHODIMP Control::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// ---- Styles --------------------------------------------------------------------------------

IFACEMETHODIMP Control::SetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE nstcsStyle)
{
    Call call(*this);
    host.setStyle((host.style() & ~nstcsMask) | (nstcsStyle & nstcsMask));
    return S_OK;
}

IFACEMETHODIMP Control::GetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE* pnstcsStyle)
{
    if (!pnstcsStyle)
        return E_POINTER;
    *pnstcsStyle = host.style() & nstcsMask;
    return S_OK;
}

IFACEMETHODIMP Control::SetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2 nstcsStyle)
{
    Call call(*this);
    style2 = static_cast<NSTCSTYLE2>((style2 & ~nstcsMask) | (nstcsStyle & nstcsMask));
    host.setStyle2(style2);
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
    if (!host.treeView())
        return E_UNEXPECTED;
    return SetWindowTheme(host.treeView(), pszTheme, nullptr);
}

// ---- Roots ---------------------------------------------------------------------------------

IFACEMETHODIMP Control::AppendRoot(IShellItem* psiRoot, SHCONTF grfEnumFlags, NSTCROOTSTYLE grfRootStyle,
                                   IShellItemFilter* pif)
{
    return InsertRoot(static_cast<int>(host.model().roots().size()), psiRoot, grfEnumFlags, grfRootStyle, pif);
}

IFACEMETHODIMP Control::InsertRoot(int iIndex, IShellItem* psiRoot, SHCONTF grfEnumFlags,
                                   NSTCROOTSTYLE grfRootStyle, IShellItemFilter* pif)
{
    if (!psiRoot)
        return E_INVALIDARG;
    if (!host.treeView())
        return E_FAIL;
    Call call(*this);
    IdList list = idListOf(psiRoot);
    if (!list)
        return E_INVALIDARG;
    ComRef<Item> item;
    HRESULT hr = Item::createFromIdList(list.get(), item.put());
    if (FAILED(hr))
        return hr;
    const size_t count = host.model().roots().size();
    // A negative index puts the root first, one past the end last.
    const size_t index = iIndex < 0 ? 0 : std::min(static_cast<size_t>(iIndex), count);
    return guarded("INameSpaceTreeControl::InsertRoot", [&] {
        host.model().addRoot(index, item, grfEnumFlags, grfRootStyle, pif);
        return host.showRoot(index);
    });
}

IFACEMETHODIMP Control::RemoveRoot(IShellItem* psiRoot)
{
    if (!psiRoot)
        return E_NOINTERFACE;
    IdList list = idListOf(psiRoot);
    if (!list)
        return E_INVALIDARG;
    Call call(*this);
    const int index = host.model().rootIndexOf(list.get());
    if (index < 0)
        return E_FAIL;
    host.removeRoot(static_cast<size_t>(index));
    return S_OK;
}

IFACEMETHODIMP Control::RemoveAllRoots()
{
    Call call(*this);
    if (host.model().roots().empty())
        return E_INVALIDARG;  // also before Initialize
    while (!host.model().roots().empty())
        host.removeRoot(host.model().roots().size() - 1);
    return S_OK;
}

IFACEMETHODIMP Control::GetRootItems(IShellItemArray** ppsiaRootItems)
{
    Call call(*this);
    if (!ppsiaRootItems)
        return E_POINTER;
    *ppsiaRootItems = nullptr;
    if (host.model().roots().empty())
        return E_INVALIDARG;
    return guarded("INameSpaceTreeControl::GetRootItems", [&] {
        std::vector<ComRef<IShellItem>> items;
        for (auto& root : host.model().roots())
            items.push_back(root->node->item.get());
        return ItemArray::create(std::move(items), ppsiaRootItems);
    });
}

// ---- Items ---------------------------------------------------------------------------------

IFACEMETHODIMP Control::SetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisFlags)
{
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    return host.setState(node, nstcisMask, nstcisFlags);
}

IFACEMETHODIMP Control::GetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE* pnstcisFlags)
{
    if (!pnstcisFlags)
        return E_POINTER;
    *pnstcisFlags = NSTCIS_NONE;
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    *pnstcisFlags = host.stateOf(node) & nstcisMask;
    return S_OK;
}

IFACEMETHODIMP Control::GetSelectedItems(IShellItemArray** psiaItems)
{
    Call call(*this);
    if (!psiaItems)
        return E_POINTER;
    return host.selectedItems(psiaItems);
}

IFACEMETHODIMP Control::GetItemCustomState(IShellItem* psi, int* piStateNumber)
{
    if (!piStateNumber)
        return E_POINTER;
    *piStateNumber = 0;
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    const UINT state = TreeView_GetItemState(host.treeView(), node->handle, TVIS_STATEIMAGEMASK);
    *piStateNumber = (state & TVIS_STATEIMAGEMASK) >> 12;
    return S_OK;
}

// Any number is taken; the state image shows what fits its four bits, and that is what
// GetItemCustomState gives back.
IFACEMETHODIMP Control::SetItemCustomState(IShellItem* psi, int iStateNumber)
{
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    host.setRowState(node, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(iStateNumber)) & TVIS_STATEIMAGEMASK,
                     TVIS_STATEIMAGEMASK);
    return S_OK;
}

IFACEMETHODIMP Control::EnsureItemVisible(IShellItem* psi)
{
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    TreeView_EnsureVisible(host.treeView(), node->handle);
    return S_OK;
}

IFACEMETHODIMP Control::GetNextItem(IShellItem* psi, NSTCGNI nstcgi, IShellItem** ppsiNext)
{
    if (!ppsiNext)
        return E_POINTER;
    *ppsiNext = nullptr;
    if (!host.treeView())
        return E_UNEXPECTED;
    if (!psi && nstcgi != NSTCGNI_FIRSTVISIBLE && nstcgi != NSTCGNI_LASTVISIBLE)
        return E_FAIL;
    Call call(*this);
    Node* next = nullptr;
    HRESULT hr = host.nextNode(psi, nstcgi, &next);
    if (FAILED(hr))
        return hr;
    *ppsiNext = ComRef<IShellItem>(next->item.get()).detach();
    return S_OK;
}

IFACEMETHODIMP Control::HitTest(POINT* ppt, IShellItem** ppsiOut)
{
    Call call(*this);
    if (!ppsiOut || !ppt)
        return E_POINTER;
    *ppsiOut = nullptr;
    if (!host.treeView())
        return E_UNEXPECTED;
    // Client coordinates of the control's window, where GetItemRect gives screen coordinates.
    TVHITTESTINFO hit = {};
    hit.pt = *ppt;
    MapWindowPoints(host.window(), host.treeView(), &hit.pt, 1);
    Node* node = host.nodeOf(TreeView_HitTest(host.treeView(), &hit));
    if (!node)
        return S_FALSE;
    *ppsiOut = ComRef<IShellItem>(node->item.get()).detach();
    return S_OK;
}

IFACEMETHODIMP Control::GetItemRect(IShellItem* psi, RECT* prect)
{
    if (!prect)
        return E_POINTER;
    Call call(*this);
    Node* node = nullptr;
    HRESULT hr = host.findNode(psi, &node);
    if (FAILED(hr))
        return hr;
    // The item's whole row, in screen coordinates.
    if (!TreeView_GetItemRect(host.treeView(), node->handle, prect, FALSE))
        return S_FALSE;
    MapWindowPoints(host.treeView(), nullptr, reinterpret_cast<POINT*>(prect), 2);
    return S_OK;
}

IFACEMETHODIMP Control::CollapseAll()
{
    if (!host.treeView())
        return E_UNEXPECTED;
    Call call(*this);
    return host.collapseAll();
}

} // namespace shelltree
