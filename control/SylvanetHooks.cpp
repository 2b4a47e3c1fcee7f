// CSylvanet's default hooks: F5 refreshes, compressed and encrypted items may
// be drawn in colours of their own, and every other hook gives a fixed answer.
#include "Sylvanet.h"

// Colouring takes two stages: PrePaint asks for per-item calls while either colour switch is on,
// and ItemPrePaint then queries the item's shell attributes and writes its text colour. The
// switches and colours are members that the class's setters change, so each paint uses the values
// of that moment. The hooks are virtual, and an override replaces the answer given here.
bool CSylvanet::IsCompressed(IShellItem* psi)
{
    SFGAOF sfgao = 0;
    if (!psi || FAILED(psi->GetAttributes(SFGAO_COMPRESSED, &sfgao)))
        return false;
    // GetAttributes also succeeds, with S_FALSE, when the item lacks the attribute, so the bit
    // itself has to be tested.
    return (sfgao & SFGAO_COMPRESSED) != 0;
}

bool CSylvanet::IsEncrypted(IShellItem* psi)
{
    SFGAOF sfgao = 0;
    if (!psi || FAILED(psi->GetAttributes(SFGAO_ENCRYPTED, &sfgao)))
        return false;
    return (sfgao & SFGAO_ENCRYPTED) != 0;
}

void CSylvanet::Refresh()
{
}

HRESULT CSylvanet::OnItemClick(IShellItem*, NSTCEHITTEST, NSTCECLICKTYPE)
{
    return S_FALSE;
}

HRESULT CSylvanet::OnPropertyItemCommit(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnItemStateChanging(IShellItem*, NSTCITEMSTATE, NSTCITEMSTATE)
{
    return S_OK;
}

HRESULT CSylvanet::OnItemStateChanged(IShellItem*, NSTCITEMSTATE, NSTCITEMSTATE)
{
    return S_OK;
}

HRESULT CSylvanet::OnSelectionChanged(IShellItemArray*)
{
    return S_OK;
}

HRESULT CSylvanet::OnKeyboardInput(UINT uMsg, WPARAM wParam, LPARAM)
{
    // Releasing F5 sends WM_KEYUP, which gets S_FALSE, so it causes no second refresh; holding the
    // key repeats WM_KEYDOWN and refreshes each time.
    if (uMsg != WM_KEYDOWN || wParam != VK_F5)
        return S_FALSE;
    Refresh();
    return S_OK;
}

HRESULT CSylvanet::OnBeforeExpand(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnAfterExpand(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnBeginLabelEdit(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnEndLabelEdit(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnGetToolTip(IShellItem*, LPWSTR, int)
{
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnBeforeItemDelete(IShellItem*)
{
    return S_OK;
}

HRESULT CSylvanet::OnItemAdded(IShellItem*, BOOL)
{
    return S_OK;
}

HRESULT CSylvanet::OnItemDeleted(IShellItem*, BOOL)
{
    return S_OK;
}

HRESULT CSylvanet::OnBeforeContextMenu(IShellItem*, REFIID, void** ppv)
{
    // The out pointer is cleared before failing, so a caller never finds a stale interface pointer
    // in it.
    if (ppv)
        *ppv = nullptr;
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnAfterContextMenu(IShellItem*, IContextMenu*, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnBeforeStateImageChange(IShellItem*)
{
    return S_FALSE;
}

HRESULT CSylvanet::OnGetDefaultIconIndex(IShellItem*, int*, int*)
{
    // Neither index is written, so the failure code is what tells the caller not to read them.
    return E_NOTIMPL;
}

HRESULT CSylvanet::PrePaint(HDC, RECT*, LRESULT* plres)
{
    // Without CDRF_NOTIFYITEMDRAW the control makes no per-item calls, so an ItemPrePaint override
    // that must run with both switches off needs PrePaint overridden too.
    if (plres)
        *plres = (m_bShowCompressedInColor || m_bShowEncryptedInColor) ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    return S_OK;
}

HRESULT CSylvanet::PostPaint(HDC, RECT*)
{
    return S_OK;
}

// A selected item keeps the shell's colours; compressed wins over encrypted.
HRESULT CSylvanet::ItemPrePaint(HDC, RECT*, NSTCCUSTOMDRAW* pnstccdItem, COLORREF* pclrText, COLORREF*,
                                LRESULT* plres)
{
    // Set first so that every return below leaves a defined result; a coloured item keeps it too,
    // as the control still does the drawing.
    if (plres)
        *plres = CDRF_DODEFAULT;
    if (!pnstccdItem || !pclrText || (pnstccdItem->nstcis & NSTCIS_SELECTED))
        return S_OK;
    // The switch is tested first, which saves the attribute query when it is off. An item with
    // both attributes then falls through to the encrypted colour.
    if (m_bShowCompressedInColor && IsCompressed(pnstccdItem->psi)) {
        *pclrText = m_clrCompressed;
        return S_OK;
    }
    if (m_bShowEncryptedInColor && IsEncrypted(pnstccdItem->psi))
        *pclrText = m_clrEncrypted;
    return S_OK;
}

HRESULT CSylvanet::ItemPostPaint(HDC, RECT*, NSTCCUSTOMDRAW*)
{
    return S_OK;
}

HRESULT CSylvanet::OnDragEnter(IShellItem*, IShellItemArray*, BOOL, DWORD, DWORD*)
{
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnDragOver(IShellItem*, IShellItemArray*, DWORD, DWORD*)
{
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnDragPosition(IShellItem*, IShellItemArray*, int, int)
{
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnDrop(IShellItem*, IShellItemArray*, int, DWORD, DWORD*)
{
    // The effect is left as the caller set it.
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnDropPosition(IShellItem*, IShellItemArray*, int, int)
{
    return E_NOTIMPL;
}

HRESULT CSylvanet::OnDragLeave(IShellItem*)
{
    return E_NOTIMPL;
}
