// CSylvanet as an object: defaults, creation on top of the shell control's
// window, teardown on WM_DESTROY, and the operations on a created control.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <new>

namespace {
LONG g_nObjects = 0;
}

LONG SylvanetObjectCount()
{
    return g_nObjects;
}

void SylvanetObjectCreated()
{
    InterlockedIncrement(&g_nObjects);
}

void SylvanetObjectDestroyed()
{
    InterlockedDecrement(&g_nObjects);
}

IMPLEMENT_DYNAMIC(CSylvanet, CWnd)

BEGIN_MESSAGE_MAP(CSylvanet, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSylvanet::CSylvanet()
    : m_pEvents(nullptr),
      m_dwAdviseCookie(0),
      m_clrCompressed(RGB(0, 0, 255)),
      m_bShowCompressedInColor(false),
      m_clrEncrypted(RGB(98, 146, 13)),
      m_bShowEncryptedInColor(false),
      m_dwDriveTypesToHide(0),
      m_dwFileAttributesToHide(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY |
                               FILE_ATTRIBUTE_OFFLINE),
      m_dwFolderAttributesToHide(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY |
                                 FILE_ATTRIBUTE_OFFLINE),
      m_bAllowDragDrop(false),
      m_pTreeView(nullptr)
{
    m_FilenameMasks.push_back(CString("*.*"));
}

// An object destroyed while its window is still open destroys the window
// first, so that the teardown runs while the hooks are still this class's and
// no sink is left pointing at a freed control. The mask list and m_pTree go
// with the members; the inner tree view belongs to the shell control, so its
// wrapper lets go of it without destroying it.
CSylvanet::~CSylvanet()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // A window can go without WM_DESTROY: Wine sends only WM_NCDESTROY to the children of
    // a window whose creation failed. What OnDestroy did not undo is undone here.
    TearDown();
    CNameSpaceTreeControlFilter::CutOwner(this);
}

BOOL CSylvanet::Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2)
{
    SylvanetInitialize();
    if (!m_bAllowDragDrop)
        nsctsFlags |= NSTCS_DISABLEDRAGDROP;

    HRESULT hr = CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_INameSpaceTreeControl2, reinterpret_cast<void**>(&m_pTree));
    if (FAILED(hr)) {
        SetLastError(hr);
        return FALSE;
    }

    RECT rc;
    CopyRect(&rc, &rect);
    hr = m_pTree->Initialize(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, &rc, nsctsFlags);
    if (SUCCEEDED(hr) && nsctsFlags2 != 0)
        hr = m_pTree->SetControlStyle2(nsctsFlags2, nsctsFlags2);
    HWND hWnd = nullptr;
    if (SUCCEEDED(hr))
        hr = IUnknown_GetWindow(m_pTree, &hWnd);
    if (FAILED(hr)) {
        m_pTree.Release();
        SetLastError(hr);
        return FALSE;
    }
    if (!SubclassWindow(hWnd)) {
        m_pTree.Release();
        return FALSE;
    }

    m_pEvents = new (std::nothrow) CNameSpaceTreeControlEvents(this);
    if (!m_pEvents) {
        m_pTree.Release();
        SetLastError(ERROR_OUTOFMEMORY);
        return FALSE;
    }
    hr = m_pTree->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(m_pEvents), &m_dwAdviseCookie);
    // A shell control without IObjectWithSite (Wine's) takes no site; the site
    // offers no services, so there is nothing it would miss.
    if (SUCCEEDED(hr)) {
        hr = IUnknown_SetSite(m_pTree, static_cast<IServiceProvider*>(m_pEvents));
        if (hr == E_NOINTERFACE)
            hr = S_OK;
    }
    if (SUCCEEDED(hr) && !m_bAllowDragDrop && m_pTreeView)
        hr = RevokeDragDrop(m_pTreeView->GetSafeHwnd());
    if (FAILED(hr)) {
        // The shell control is let go without an unadvise, so no advise is left to undo.
        m_pTree.Release();
        m_dwAdviseCookie = 0;
        DetachEvents();
        SetLastError(hr);
        return FALSE;
    }

    DetachTreeView();
    HWND hWndTreeView = ::FindWindowExA(m_hWnd, nullptr, "SysTreeView32", nullptr);
    if (hWndTreeView && m_wndTreeView.Attach(hWndTreeView))
        m_pTreeView = &m_wndTreeView;
    return TRUE;
}

void CSylvanet::OnDestroy()
{
    TearDown();
    // The shell control's own window procedure sees WM_DESTROY too, after the
    // teardown: Wine's control gives up the reference its window holds on it there.
    Default();
}

void CSylvanet::TearDown()
{
    if (m_pTree) {
        if (m_dwAdviseCookie != 0) {
            m_pTree->TreeUnadvise(m_dwAdviseCookie);
            m_dwAdviseCookie = 0;
        }
        IUnknown_SetSite(m_pTree, nullptr);
        m_pTree.Release();
    }
    DetachEvents();
    DetachTreeView();
}

void CSylvanet::DetachEvents()
{
    if (!m_pEvents)
        return;
    m_pEvents->m_pOwner = nullptr;
    m_pEvents->Release();
    m_pEvents = nullptr;
}

void CSylvanet::DetachTreeView()
{
    if (m_wndTreeView.GetSafeHwnd())
        m_wndTreeView.Detach();
    m_pTreeView = nullptr;
}

HRESULT CSylvanet::GetSelectedItems(IShellItemArray** ppItems)
{
    return m_pTree->GetSelectedItems(ppItems);
}

HRESULT CSylvanet::GetSelectedItem(IShellItem** ppItem)
{
    CComPtr<IShellItemArray> pItems;
    HRESULT hr = GetSelectedItems(&pItems);
    if (FAILED(hr))
        return hr;
    if (!pItems)
        return E_FAIL;
    return pItems->GetItemAt(0, ppItem);
}

HRESULT CSylvanet::SelectItem(IShellItem* pItem, bool bExpand)
{
    HRESULT hr = m_pTree->SetItemState(pItem, NSTCIS_SELECTED, NSTCIS_SELECTED);
    if (FAILED(hr))
        return hr;
    if (bExpand)
        return m_pTree->SetItemState(pItem, NSTCIS_EXPANDED, NSTCIS_EXPANDED);
    return S_OK;
}

HRESULT CSylvanet::SetSelectedPath(LPCWSTR pszPath, bool bExpand)
{
    // No parsing name of the shell namespace starts with '/'; Wine's desktop folder
    // faults on such a name instead of refusing it.
    if (!pszPath || pszPath[0] == L'/')
        return E_INVALIDARG;
    CComPtr<IShellItem> pItem;
    HRESULT hr = SHCreateItemFromParsingName(pszPath, nullptr, IID_IShellItem, reinterpret_cast<void**>(&pItem));
    if (FAILED(hr))
        return hr;
    return SelectItem(pItem, bExpand);
}

HRESULT CSylvanet::UpOneLevel()
{
    CComPtr<IShellItem> pItem;
    HRESULT hr = GetSelectedItem(&pItem);
    if (FAILED(hr))
        return hr;
    CComPtr<IShellItem> pParent;
    hr = m_pTree->GetNextItem(pItem, NSTCGNI_PARENT, &pParent);
    if (FAILED(hr))
        return hr;
    // A top item may be answered with success and no parent: there is nothing to select.
    if (!pParent)
        return E_FAIL;
    return SelectItem(pParent, false);
}

HRESULT CSylvanet::OpenItem(IShellItem* pItem)
{
    CWnd* pParent = GetSafeHwnd() ? GetParent() : nullptr;
    if (!pParent)
        return E_FAIL;
    if (!pItem)
        return E_INVALIDARG;
    PIDLIST_ABSOLUTE pidl = nullptr;
    HRESULT hr = SHGetIDListFromObject(pItem, &pidl);
    if (FAILED(hr))
        return hr;

    SHELLEXECUTEINFOA sei = {};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.hwnd = pParent->GetSafeHwnd();
    sei.lpIDList = pidl;
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&sei)) {
        ILFree(pidl);
        return S_OK;
    }
    DWORD dwError = GetLastError();
    ILFree(pidl);
    return static_cast<HRESULT>(0x80070000 | dwError);
}

void CSylvanet::SetCompressedColor(COLORREF clr)
{
    m_clrCompressed = clr;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSylvanet::SetEncryptedColor(COLORREF clr)
{
    m_clrEncrypted = clr;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSylvanet::SetShowCompressedInColor(bool bShow)
{
    m_bShowCompressedInColor = bShow;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSylvanet::SetShowEncryptedInColor(bool bShow)
{
    m_bShowEncryptedInColor = bShow;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
