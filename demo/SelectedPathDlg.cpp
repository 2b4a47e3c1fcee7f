// CSelectedPathDlg: exchanges the path and the expand check box; OK and Cancel are the framework's.
#include "SelectedPathDlg.h"

BEGIN_MESSAGE_MAP(CSelectedPathDlg, CDialog)
END_MESSAGE_MAP()

CSelectedPathDlg::CSelectedPathDlg(CWnd* pParent) : CDialog(IDD, pParent), m_bExpand(FALSE)
{
}

void CSelectedPathDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATH, m_sPath);
    DDX_Check(pDX, IDC_EXPAND, m_bExpand);
}
