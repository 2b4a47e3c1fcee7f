// CDialog: modal and modeless dialogs from resource templates, whose messages
// pass through the message map like any window's; OK and Cancel.
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// m_nModalResult of a modeless dialog that has not been ended.
const int kRunning = -2;

// The template, looked up in the resource module first, then in the program.
LPCDLGTEMPLATE FindTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst)
{
    if (lpszTemplateName == nullptr)
        return nullptr;
    const HINSTANCE candidates[] = {AfxGetResourceHandle(), AfxGetInstanceHandle(), ::GetModuleHandle(nullptr)};
    for (HINSTANCE hInst : candidates) {
        HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
        if (hRes == nullptr)
            continue;
        HGLOBAL hData = ::LoadResource(hInst, hRes);
        if (hData == nullptr)
            continue;
        *phInst = hInst;
        return static_cast<LPCDLGTEMPLATE>(::LockResource(hData));
    }
    return nullptr;
}

}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
        return TRUE;
    CDialog* pDlg = static_cast<CDialog*>(pWnd);
    try {
        RECT rcBefore = {};
        ::GetWindowRect(hWnd, &rcBefore);
        const BOOL bResult = pDlg->OnInitDialog();
        // A dialog that OnInitDialog did not place opens over its owner.
        RECT rcAfter = {};
        if (::IsWindow(hWnd) && !(::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) &&
            ::GetWindowRect(hWnd, &rcAfter) && ::EqualRect(&rcBefore, &rcAfter))
            pDlg->CenterWindow();
        return bResult;
    } catch (CException* e) {
        e->Delete();
        TRACE("Warning: an exception in OnInitDialog ends the dialog\n");
    } catch (...) {
        TRACE("Warning: an exception in OnInitDialog ends the dialog\n");
    }
    pDlg->EndDialog(-1);
    return FALSE;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

HWND CDialog::FindOwner() const
{
    HWND hWnd = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : AfxGetMainWnd()->GetSafeHwnd();
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return nullptr;
    return ::GetAncestor(hWnd, GA_ROOT);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (m_hWnd != nullptr)
        return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = FindTemplate(lpszTemplateName, &hInst);
    if (lpTemplate == nullptr)
        return FALSE;
    HWND hParent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : AfxGetMainWnd()->GetSafeHwnd();
    m_bModal = FALSE;
    m_nModalResult = kRunning;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, lpTemplate, hParent, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr || m_hWnd != hWnd)
        return FALSE;
    // Ended while it initialised (OnInitDialog failed): it never ran.
    if (m_nModalResult != kRunning) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr)
        return -1;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE lpTemplate = FindTemplate(m_lpszTemplateName, &hInst);
    if (lpTemplate == nullptr)
        return -1;
    // The dialog manager disables the owner while the dialog runs and enables
    // it again (and makes it active) when the dialog ends.
    HWND hOwner = FindOwner();
    m_nModalResult = -1;
    m_bModal = TRUE;
    AfxHookWindowCreate(this);
    const INT_PTR nResult = ::DialogBoxIndirectParam(hInst, lpTemplate, hOwner, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    m_bModal = FALSE;
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (m_hWnd == nullptr)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A modal dialog's keys are the dialog manager's; a modeless one needs this.
    if (m_hWnd == nullptr || m_bModal)
        return FALSE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    HWND hCtrl = pWndCtrl->GetSafeHwnd();
    if (hCtrl != nullptr)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hCtrl), 1);
}
