// Dialog boxes and dialog data exchange: CDialog, CDataExchange and the
// DDX_ functions that move values between members and controls.
#pragma once
#include "fw/wnd/wnd.h"

// The context of one UpdateData pass over a dialog's controls.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control's window; an id without a control fails the exchange
    // (CNotSupportedException).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends a failed exchange: the focus goes back to the last prepared control,
    // then a CUserException is thrown.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;   // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Text of a control <-> a member. Numbers that do not parse fail the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
// Check box state (0, 1, 2) <-> a member.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Index of the checked radio button of the group that starts at nIDC (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Modeless creation from the template given here.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
    {
        return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
    }
    // Runs the dialog modally; its owner (the parent, else the main window) is
    // disabled meanwhile. Returns the EndDialog result, -1 without a template.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    // -- Overridables -----------------------------------------------------------
    // Puts the members into the controls (UpdateData(FALSE)); TRUE: default focus.
    virtual BOOL OnInitDialog();
    // IDOK: takes the controls' values (UpdateData(TRUE)) and ends with IDOK
    // only when that succeeded.
    virtual void OnOK();
    // IDCANCEL: ends with IDCANCEL; nothing is exchanged.
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // The window to own the dialog: the parent's top-level window, else the main window's.
    HWND FindOwner() const;
    int m_nModalResult = -1;
    BOOL m_bModal = FALSE;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of every CDialog: WM_INITDIALOG calls OnInitDialog and
// then centres a dialog that is not a child over its owner, unless
// OnInitDialog moved it; everything else is the dialog manager's default.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
