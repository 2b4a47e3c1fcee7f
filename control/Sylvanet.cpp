// CSylvanet as an object: defaults, creation on top of the shell control's
// window, teardown on WM_DESTROY, and the operations on a created control.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include "MaskPatterns.h"
#include "ItemIdList.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <memory>
#include <new>
#include <utility>

namespace {

LONG g_nObjects = 0;

// The control's one reference to its sink. Letting go cuts the sink's owner first, so
// that a shell control that keeps the sink reaches no control.
struct EventsRelease {
    void operator()(CNameSpaceTreeControlEvents* pEvents) const noexcept
    {
        pEvents->m_pOwner = nullptr;
        pEvents->Release();
    }
};
using EventsRef = std::unique_ptr<CNameSpaceTreeControlEvents, EventsRelease>;

} // namespace

// Objects come and go on other threads too (a shell control may release its sink from one):
// the count is read by an interlocked call, as it is changed.
LONG SylvanetObjectCount()
{
    return InterlockedCompareExchange(&g_nObjects, 0, 0);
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
      m_pTreeView(nullptr),
      m_bShareMaskSearches(true),
      m_pSharedSearches(nullptr),
      m_pszDecidedPath(nullptr),
      m_dwDecidedAttributes(INVALID_FILE_ATTRIBUTES),
      m_pFirstFilter(nullptr)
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
    while (m_pFirstFilter)
        m_pFirstFilter->Unlink();
}

// The shell control is kept only when every step succeeded. A failed Create leaves nothing
// behind: each step undoes what it made, and the shell control's window goes with the
// control, so that the object can be created again.
BOOL CSylvanet::Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2)
{
    SylvanetInitialize();
    CComPtr<INameSpaceTreeControl2> pTree;
    DWORD dwError = CheckNotCreated();
    if (dwError == ERROR_SUCCESS)
        dwError = CreateShellControl(rect, pParentWnd, nsctsFlags, nsctsFlags2, pTree);
    if (dwError == ERROR_SUCCESS)
        dwError = AttachToWindow(pTree);
    if (dwError == ERROR_SUCCESS)
        dwError = ConnectEvents(pTree);
    if (dwError != ERROR_SUCCESS) {
        if (pTree)
            DiscardShellWindow(pTree);
        SetLastError(dwError);
        return FALSE;
    }
    m_pTree = pTree;
    AttachTreeView();
    return TRUE;
}

// A second Create on an object that has its window (or still holds a shell control) would
// orphan what it has: it fails before anything changes.
DWORD CSylvanet::CheckNotCreated() const
{
    return GetSafeHwnd() || m_pTree ? ERROR_ALREADY_INITIALIZED : ERROR_SUCCESS;
}

// The shell control creates its window inside the parent here.
DWORD CSylvanet::CreateShellControl(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags,
                                    NSTCSTYLE2 nsctsFlags2, CComPtr<INameSpaceTreeControl2>& pTree)
{
    if (!m_bAllowDragDrop)
        nsctsFlags |= NSTCS_DISABLEDRAGDROP;
    HRESULT hr = CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_INameSpaceTreeControl2, reinterpret_cast<void**>(&pTree));
    RECT rc;
    CopyRect(&rc, &rect);
    if (SUCCEEDED(hr))
        hr = pTree->Initialize(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, &rc, nsctsFlags);
    if (SUCCEEDED(hr) && nsctsFlags2 != 0)
        hr = pTree->SetControlStyle2(nsctsFlags2, nsctsFlags2);
    return SUCCEEDED(hr) ? ERROR_SUCCESS : static_cast<DWORD>(hr);
}

// From here on the shell control's window passes through this class's message map first.
// A failed subclassing keeps the framework's reason (a null window has none of its own).
DWORD CSylvanet::AttachToWindow(INameSpaceTreeControl2* pTree)
{
    HWND hWnd = nullptr;
    const HRESULT hr = IUnknown_GetWindow(pTree, &hWnd);
    if (FAILED(hr))
        return static_cast<DWORD>(hr);
    if (SubclassWindow(hWnd))
        return ERROR_SUCCESS;
    const DWORD dwError = GetLastError();
    return dwError != ERROR_SUCCESS ? dwError : ERROR_INVALID_WINDOW_HANDLE;
}

// The sink goes to the shell control as its event sink and its site. A failure lets the
// sink go without an unadvise: the shell control is released with it.
DWORD CSylvanet::ConnectEvents(INameSpaceTreeControl2* pTree)
{
    EventsRef pEvents(new (std::nothrow) CNameSpaceTreeControlEvents(this));
    if (!pEvents)
        return ERROR_OUTOFMEMORY;
    DWORD dwCookie = 0;
    HRESULT hr = pTree->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(pEvents.get()), &dwCookie);
    // A shell control without IObjectWithSite (Wine's) takes no site; the site
    // offers no services, so there is nothing it would miss.
    if (SUCCEEDED(hr)) {
        hr = IUnknown_SetSite(pTree, static_cast<IServiceProvider*>(pEvents.get()));
        if (hr == E_NOINTERFACE)
            hr = S_OK;
    }
    if (FAILED(hr))
        return static_cast<DWORD>(hr);
    m_pEvents = pEvents.release();
    m_dwAdviseCookie = dwCookie;
    return ERROR_SUCCESS;
}

// The window a failed Create's shell control made, given back its own procedure first where
// it was subclassed, is destroyed: otherwise it would stay in the parent, and Wine's control
// keeps itself alive for as long as its window lives.
void CSylvanet::DiscardShellWindow(INameSpaceTreeControl2* pTree) noexcept
{
    HWND hWnd = GetSafeHwnd() ? UnsubclassWindow() : nullptr;
    if (!hWnd && FAILED(IUnknown_GetWindow(pTree, &hWnd)))
        return;
    if (hWnd)
        ::DestroyWindow(hWnd);
}

// The inner tree view, held by a wrapper of this object's own until WM_DESTROY.
void CSylvanet::AttachTreeView()
{
    DetachTreeView();
    HWND hWndTreeView = ::FindWindowExA(m_hWnd, nullptr, "SysTreeView32", nullptr);
    if (hWndTreeView && m_wndTreeView.Attach(hWndTreeView))
        m_pTreeView = &m_wndTreeView;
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
    EventsRef pLetGo(std::exchange(m_pEvents, nullptr));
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
    CItemIdList pidl;
    HRESULT hr = SHGetIDListFromObject(pItem, pidl.Put());
    if (FAILED(hr))
        return hr;

    SHELLEXECUTEINFOA sei = {};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.hwnd = pParent->GetSafeHwnd();
    sei.lpIDList = pidl.Get();
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&sei))
        return S_OK;
    const DWORD dwError = GetLastError();
    return dwError != ERROR_SUCCESS ? HRESULT_FROM_WIN32(dwError) : E_FAIL;
}

void CSylvanet::Redraw()
{
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
