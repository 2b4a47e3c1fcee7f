// CCmdTarget's command routing through message maps, and CCmdUI, the item an
// update handler enables, checks or renames.
#include "afxwin.h"

// Sends a command id through a chain of message maps, derived class first, and calls the first
// handler that matches. OnCmdMsg walks the maps, AfxFindMessageEntry searches one map's entries,
// and AfxDispatchCmdMsg casts the member pointer to the form its signature code names. Menu
// updating takes the same path: AfxUpdateMenuItems fills one CCmdUI for item after item, and
// DoUpdate routes it to an update handler, which calls back into Enable, SetCheck, SetRadio or
// SetText.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The chain of maps ends here: the list holds just the end marker, and the null base-map
    // function stops the walk in OnCmdMsg.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Both ends of an entry's id range count, and of two overlapping entries the earlier wins. The
// list must end in an AfxSig_end entry, since no length is passed.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry)
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    return nullptr;
}

BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // With pHandlerInfo set the call is a question: the handler is reported but not run. DoUpdate
    // depends on this to test for a command handler without carrying the command out.
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (nSig) {
    case AfxSigCmd_v:
        (pTarget->*pfn)();
        return TRUE;
    case AfxSigCmd_RANGE:
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSigCmd_EX:
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSigCmdUI: {
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (pCmdUI == nullptr)
            return FALSE;
        // Cleared before the call, so a handler counts as final unless it sets the flag itself,
        // which turns the result into FALSE.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSigNotify_v:
        if (pNotify == nullptr)
            return FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSigNotify_b:
        if (pNotify == nullptr)
            return FALSE;
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                        pNotify->pResult);
    case AfxSigNotify_RANGE:
        if (pNotify == nullptr)
            return FALSE;
        (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                       pNotify->pResult);
        return TRUE;
    case AfxSigNotify_EX:
        if (pNotify == nullptr)
            return FALSE;
        return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
            nID, pNotify->pNMHDR, pNotify->pResult);
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT nEntryCode = static_cast<UINT>(nCode);
    // The update code is matched whole. Other codes may carry a message in the high word:
    // 0x004E0005 splits into message 0x004E (WM_NOTIFY) and code 5, while a high word of 0 stands
    // for WM_COMMAND.
    if (nEntryCode != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(nEntryCode);
        nEntryCode = LOWORD(nEntryCode);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // The first match ends the walk even when its handler returns FALSE, so a derived class's
        // entry hides a base class's entry for the same id and code.
        if (const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, nEntryCode, nID))
            return AfxDispatchCmdMsg(this, nID, static_cast<int>(nEntryCode), lpEntry->pfn, pExtra, lpEntry->nSig,
                                     pHandlerInfo);
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    BeginWaitCursor();
}

// ---------------------------------------------------------------------------
// CCmdUI
// ---------------------------------------------------------------------------
CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pParentMenu(nullptr), m_pOther(nullptr),
      m_nIndexMax(0), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    // Set ahead of the early returns, so DoUpdate sees that the handler decided even where the
    // menu is left alone.
    m_bEnableChanged = TRUE;
    if (m_pMenu != nullptr) {
        // A popup's own item is left alone: it opens whatever its items say.
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        return;
    }
    HWND hWnd = m_pOther->GetSafeHwnd();
    if (hWnd == nullptr)
        return;
    // The focus would be lost in a disabled control: move it on first.
    if (!bOn && ::GetFocus() == hWnd)
        ::SendMessage(::GetParent(hWnd), WM_NEXTDLGCTL, 0, FALSE);
    ::EnableWindow(hWnd, bOn);
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    HWND hWnd = m_pOther->GetSafeHwnd();
    if (hWnd != nullptr && (::SendMessage(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
        ::SendMessage(hWnd, BM_SETCHECK, nCheck, 0);
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu == nullptr) {
        SetCheck(bOn ? 1 : 0);
        return;
    }
    if (m_pSubMenu != nullptr)
        return;
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    // Type and state are read first and written back with one bit changed in each, which keeps the
    // item's other flags, such as greyed.
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!m_pMenu->GetMenuItemInfo(m_nIndex, &mii, TRUE))
        return;
    mii.fType = bOn ? (mii.fType | MFT_RADIOCHECK) : (mii.fType & ~MFT_RADIOCHECK);
    mii.fState = bOn ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
    m_pMenu->SetMenuItemInfo(m_nIndex, &mii, TRUE);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (lpszText == nullptr)
        lpszText = "";
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        MENUITEMINFO mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = const_cast<LPTSTR>(lpszText);
        m_pMenu->SetMenuItemInfo(m_nIndex, &mii, TRUE);
        return;
    }
    HWND hWnd = m_pOther->GetSafeHwnd();
    if (hWnd == nullptr)
        return;
    // Unchanged text is not set again, which would make the control flicker.
    char szOld[256];
    // At most 255 characters fit beside the terminator. A length of 255 may mean a cut-off text,
    // so the text is then set without trusting the comparison.
    const int nOld = ::GetWindowText(hWnd, szOld, sizeof(szOld));
    if (nOld >= (int)sizeof(szOld) - 1 || lstrcmpA(szOld, lpszText) != 0)
        ::SetWindowText(hWnd, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Separators and items without a command id are not routed.
    if (pTarget == nullptr || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // An update handler that ran without calling Enable still leaves the choice to this step: the
    // item is enabled if a command handler for the id is found, else disabled.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

void AfxUpdateMenuItems(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (pPopup == nullptr || pPopup->m_hMenu == nullptr || pTarget == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pPopup;
    state.m_nIndexMax = pPopup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopup->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0)
            continue;
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup item follows its first command, but is never greyed for lack of a handler.
            state.m_pSubMenu = pPopup->GetSubMenu(state.m_nIndex);
            if (state.m_pSubMenu == nullptr)
                continue;
            // The first command stands in for the popup. A separator or a nested popup in that
            // place gives no id to route, so the popup is skipped.
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(pTarget, FALSE);
        } else {
            // The same CCmdUI serves the next item, and a submenu left over from a popup would
            // make Enable and the other setters return early.
            state.m_pSubMenu = nullptr;
            // System commands are never greyed for lack of a handler.
            state.DoUpdate(pTarget, bDisableIfNoHandler && state.m_nID < 0xF000);
        }
        // An update handler may have removed or added items.
        const UINT nCount = pPopup->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // Steps back by the number of removed items. With 8 items, a handler at index 5 that
            // deletes its own item leaves 7: the index drops to 4 and the loop's increment makes
            // it 5, where the following item now is.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pPopup->GetMenuItemID(state.m_nIndex) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}
