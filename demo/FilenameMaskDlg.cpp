// CFilenameMaskDlg: exchanges the mask text with its edit box; OK and Cancel are the framework's.
#include "FilenameMaskDlg.h"

BEGIN_MESSAGE_MAP(CFilenameMaskDlg, CDialog)
END_MESSAGE_MAP()

CFilenameMaskDlg::CFilenameMaskDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
}

void CFilenameMaskDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MASK, m_sMask);
}
