// CNameSpaceTreeControlEvents: identity, reference count and forwarding of
// the shell control's callbacks to the owning CSylvanet's hooks.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include <shlwapi.h>

// Receives the shell tree control's callbacks and passes them to the hooks of the owning
// CSylvanet. The owner's ConnectEvents makes the sink and gives it to the shell control as both
// event sink and site. A callback goes through FORWARD, or through ForwardWithOut for the context
// menus, and both test m_pOwner first. The owner sets that pointer to null before it drops its
// reference, so a sink the shell control still holds answers with the fixed result named in each
// method. An exception from a hook ends in that same result.
CNameSpaceTreeControlEvents::CNameSpaceTreeControlEvents(CSylvanet* pOwner) : m_nRefCount(1), m_pOwner(pOwner)
{
    SylvanetObjectCreated();
}

// Runs when the last reference goes, which can be later than the owner's teardown if the shell
// control still holds one; m_pOwner is null by then, so nothing here may use it.
CNameSpaceTreeControlEvents::~CNameSpaceTreeControlEvents()
{
    // Pairs with the constructor's call; the module's object count would stay too high without it.
    SylvanetObjectDestroyed();
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::QueryInterface(REFIID riid, void** ppv)
{
    // QISearch walks this table up to the empty entry, so that entry must stay last. A request for
    // IUnknown is answered with the first entry, which gives the object one COM identity whichever
    // of its interfaces is asked.
    static const QITAB qit[] = {
        QITABENT(CNameSpaceTreeControlEvents, IServiceProvider),
        QITABENT(CNameSpaceTreeControlEvents, INameSpaceTreeControlEvents),
        QITABENT(CNameSpaceTreeControlEvents, INameSpaceTreeControlCustomDraw),
        {},
    };
    return QISearch(this, qit, riid, ppv);
}

// The count starts at 1, and that first reference belongs to the maker: ConnectEvents takes it
// over without an AddRef, and EventsRelease gives it back. One more AddRef there would keep the
// sink alive for good.
SYLVANET_IMPLEMENT_REFCOUNT(CNameSpaceTreeControlEvents)

IFACEMETHODIMP CNameSpaceTreeControlEvents::QueryService(REFGUID, REFIID, void** ppv)
{
    // Nulled before the refusal, so that a caller that looks only at the pointer finds no stale
    // value.
    if (ppv)
        *ppv = nullptr;
    return E_NOINTERFACE;
}

// A hook that throws answers as if no control were there.
#define FORWARD(hrNoOwner, call) \
    (m_pOwner ? SylvanetContain(hrNoOwner, [&] { return m_pOwner->call; }) : (hrNoOwner))

// The context-menu calls: when no hook answers, the out pointer is nulled too.
template <class Call>
static HRESULT ForwardWithOut(CSylvanet* pOwner, void** ppv, Call call)
{
    // Tells a hook that returned from one that threw; the HRESULT cannot, because a hook may
    // itself return E_NOTIMPL.
    bool bAnswered = false;
    HRESULT hr = E_NOTIMPL;
    if (pOwner)
        hr = SylvanetContain(E_NOTIMPL, [&] {
            HRESULT hrHook = call();
            // Reached only when call() did not throw. A hook that returns E_NOTIMPL sets it as
            // well, and *ppv then stays as that hook left it.
            bAnswered = true;
            return hrHook;
        });
    // Covers both a missing owner and a throw, even one that came after the hook had written *ppv.
    // Only locals are read after the call, so a hook that cuts the owner does not disturb this
    // step.
    if (!bAnswered && ppv)
        *ppv = nullptr;
    return hr;
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnItemClick(IShellItem* psi, NSTCEHITTEST nstceHitTest,
                                                        NSTCECLICKTYPE nstceClickType)
{
    // S_FALSE is a success code but not S_OK: without a hook's answer the click is not reported as
    // handled.
    return FORWARD(S_FALSE, OnItemClick(psi, nstceHitTest, nstceClickType));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnPropertyItemCommit(IShellItem* psi)
{
    return FORWARD(S_OK, OnPropertyItemCommit(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnItemStateChanging(IShellItem* psi, NSTCITEMSTATE nstcisMask,
                                                                NSTCITEMSTATE nstcisState)
{
    return FORWARD(S_OK, OnItemStateChanging(psi, nstcisMask, nstcisState));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnItemStateChanged(IShellItem* psi, NSTCITEMSTATE nstcisMask,
                                                               NSTCITEMSTATE nstcisState)
{
    return FORWARD(S_OK, OnItemStateChanged(psi, nstcisMask, nstcisState));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnSelectionChanged(IShellItemArray* psiaSelection)
{
    return FORWARD(S_OK, OnSelectionChanged(psiaSelection));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnKeyboardInput(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // As with a click, a key that no hook answered is not reported as handled.
    return FORWARD(S_FALSE, OnKeyboardInput(uMsg, wParam, lParam));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnBeforeExpand(IShellItem* psi)
{
    return FORWARD(S_OK, OnBeforeExpand(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnAfterExpand(IShellItem* psi)
{
    return FORWARD(S_OK, OnAfterExpand(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnBeginLabelEdit(IShellItem* psi)
{
    return FORWARD(S_OK, OnBeginLabelEdit(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnEndLabelEdit(IShellItem* psi)
{
    return FORWARD(S_OK, OnEndLabelEdit(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnGetToolTip(IShellItem* psi, LPWSTR pszTip, int cchTip)
{
    // Without an owner pszTip is left unwritten, and the failure code tells the caller not to read
    // it.
    return FORWARD(E_NOTIMPL, OnGetToolTip(psi, pszTip, cchTip));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnBeforeItemDelete(IShellItem* psi)
{
    return FORWARD(S_OK, OnBeforeItemDelete(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnItemAdded(IShellItem* psi, BOOL fIsRoot)
{
    return FORWARD(S_OK, OnItemAdded(psi, fIsRoot));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnItemDeleted(IShellItem* psi, BOOL fIsRoot)
{
    return FORWARD(S_OK, OnItemDeleted(psi, fIsRoot));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnBeforeContextMenu(IShellItem* psi, REFIID riid, void** ppv)
{
    // The lambda reads m_pOwner again, but it runs only after ForwardWithOut has found the pointer
    // passed to it not null.
    return ForwardWithOut(m_pOwner, ppv, [&] { return m_pOwner->OnBeforeContextMenu(psi, riid, ppv); });
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnAfterContextMenu(IShellItem* psi, IContextMenu* pcmIn, REFIID riid,
                                                               void** ppv)
{
    return ForwardWithOut(m_pOwner, ppv, [&] { return m_pOwner->OnAfterContextMenu(psi, pcmIn, riid, ppv); });
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnBeforeStateImageChange(IShellItem* psi)
{
    return FORWARD(S_FALSE, OnBeforeStateImageChange(psi));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnGetDefaultIconIndex(IShellItem* psi, int* piDefaultIcon,
                                                                  int* piOpenIcon)
{
    // Without an owner neither index is written, so success here would pass off unset values as
    // icons.
    return FORWARD(E_NOTIMPL, OnGetDefaultIconIndex(psi, piDefaultIcon, piOpenIcon));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::PrePaint(HDC hdc, RECT* prc, LRESULT* plres)
{
    return FORWARD(E_NOTIMPL, PrePaint(hdc, prc, plres));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::PostPaint(HDC hdc, RECT* prc)
{
    return FORWARD(E_NOTIMPL, PostPaint(hdc, prc));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::ItemPrePaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem,
                                                         COLORREF* pclrText, COLORREF* pclrTextBk, LRESULT* plres)
{
    return FORWARD(E_NOTIMPL, ItemPrePaint(hdc, prc, pnstccdItem, pclrText, pclrTextBk, plres));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::ItemPostPaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem)
{
    return FORWARD(E_NOTIMPL, ItemPostPaint(hdc, prc, pnstccdItem));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDragEnter(IShellItem* psiOver, IShellItemArray* psiaData,
                                                        BOOL fOutsideSource, DWORD grfKeyState, DWORD* pdwEffect)
{
    // Without an owner *pdwEffect keeps the caller's value, here and in the other drag calls that
    // take it. CreateShellControl adds NSTCS_DISABLEDRAGDROP unless m_bAllowDragDrop is set, and
    // that starts false.
    return FORWARD(E_NOTIMPL, OnDragEnter(psiOver, psiaData, fOutsideSource, grfKeyState, pdwEffect));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDragOver(IShellItem* psiOver, IShellItemArray* psiaData,
                                                       DWORD grfKeyState, DWORD* pdwEffect)
{
    return FORWARD(E_NOTIMPL, OnDragOver(psiOver, psiaData, grfKeyState, pdwEffect));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDragPosition(IShellItem* psiOver, IShellItemArray* psiaData,
                                                           int iNewPosition, int iOldPosition)
{
    return FORWARD(E_NOTIMPL, OnDragPosition(psiOver, psiaData, iNewPosition, iOldPosition));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDrop(IShellItem* psiOver, IShellItemArray* psiaData, int iPosition,
                                                   DWORD grfKeyState, DWORD* pdwEffect)
{
    return FORWARD(E_NOTIMPL, OnDrop(psiOver, psiaData, iPosition, grfKeyState, pdwEffect));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDropPosition(IShellItem* psiOver, IShellItemArray* psiaData,
                                                           int iNewPosition, int iOldPosition)
{
    return FORWARD(E_NOTIMPL, OnDropPosition(psiOver, psiaData, iNewPosition, iOldPosition));
}

IFACEMETHODIMP CNameSpaceTreeControlEvents::OnDragLeave(IShellItem* psiOver)
{
    return FORWARD(E_NOTIMPL, OnDragLeave(psiOver));
}
