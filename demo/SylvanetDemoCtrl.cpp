// CSylvanetDemoCtrl: creation with the desktop as root, and the rebuild that every
// setting change ends in.
#include "SylvanetDemoCtrl.h"
#include <knownfolders.h>
#include <new>
#include <vector>

CSylvanetDemoCtrl::CSylvanetDemoCtrl() : m_bShowFiles(false)
{
}

CSylvanetDemoCtrl::~CSylvanetDemoCtrl()
{
    m_pRootItem.Release();
}

BOOL CSylvanetDemoCtrl::Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2)
{
    if (!CSylvanet::Create(rect, pParentWnd, nsctsFlags, nsctsFlags2))
        return FALSE;

    // The window created above stays; the caller fails its own creation and destroys it.
    m_pRootItem.Release();
    HRESULT hr = SHCreateItemInKnownFolder(FOLDERID_Desktop, 0, nullptr, IID_PPV_ARGS(&m_pRootItem));
    if (FAILED(hr)) {
        SetLastError(static_cast<DWORD>(hr));
        return FALSE;
    }
    hr = PopulateTree();
    if (FAILED(hr)) {
        SetLastError(static_cast<DWORD>(hr));
        return FALSE;
    }
    return TRUE;
}

void CSylvanetDemoCtrl::Refresh()
{
    PopulateTree();
}

namespace {

// Holds the control's painting while the tree is rebuilt, so a rebuild paints once, its
// final state.
class CRedrawSuspended
{
public:
    explicit CRedrawSuspended(CWnd& wnd) : m_hWnd(wnd.GetSafeHwnd())
    {
        if (m_hWnd)
            ::SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
    }
    ~CRedrawSuspended()
    {
        if (!m_hWnd || !::IsWindow(m_hWnd))
            return;
        ::SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    CRedrawSuspended(const CRedrawSuspended&) = delete;
    CRedrawSuspended& operator=(const CRedrawSuspended&) = delete;

private:
    HWND m_hWnd;
};

} // namespace

HRESULT CSylvanetDemoCtrl::PopulateTree()
{
    CRedrawSuspended suspended(*this);
    return RebuildTree();
}

HRESULT CSylvanetDemoCtrl::RebuildTree()
{
    CComPtr<INameSpaceTreeControl2> pTree = GetTreeControl();
    if (!pTree)
        return E_UNEXPECTED;

    // Record the selection before anything in the tree changes. The array keeps its own
    // references to the items, so they outlive the removal of the roots.
    CComPtr<IShellItemArray> pSelection;
    GetSelectedItems(&pSelection);
    DWORD count = 0;
    std::vector<bool> expanded;
    if (pSelection) {
        HRESULT hr = pSelection->GetCount(&count);
        if (FAILED(hr))
            return hr;
        try {
            expanded.assign(count, false);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        for (DWORD i = 0; i < count; ++i) {
            CComPtr<IShellItem> pItem;
            hr = pSelection->GetItemAt(i, &pItem);
            if (FAILED(hr))
                return hr;
            NSTCITEMSTATE state = 0;
            pTree->GetItemState(pItem, NSTCIS_EXPANDED, &state);
            expanded[i] = (state & NSTCIS_EXPANDED) != 0;
        }
    }

    pTree->RemoveAllRoots();
    // With no root item (a root folder that could not be made into an item) the tree stays empty.
    if (!m_pRootItem)
        return S_OK;

    CNameSpaceTreeControlFilter* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(this);
    if (!pFilter)
        return E_OUTOFMEMORY;
    const SHCONTF flags = m_bShowFiles ? (SHCONTF_FOLDERS | SHCONTF_NONFOLDERS) : SHCONTF_FOLDERS;
    HRESULT hr = pTree->AppendRoot(m_pRootItem, flags, NSTCRS_EXPANDED, pFilter);
    // From here on only the shell control holds the filter.
    pFilter->Release();
    if (FAILED(hr))
        return hr;

    for (DWORD i = 0; i < count; ++i) {
        CComPtr<IShellItem> pItem;
        hr = pSelection->GetItemAt(i, &pItem);
        if (FAILED(hr))
            return hr;
        hr = SelectItem(pItem, expanded[i]);
        if (FAILED(hr))
            return hr;
        hr = pTree->EnsureItemVisible(pItem);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
