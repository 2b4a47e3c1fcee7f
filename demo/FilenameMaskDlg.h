// CFilenameMaskDlg: asks for the filename masks (template 101), in their one-line text form.
#pragma once
#include <afxwin.h>
#include "resource.h"

class CFilenameMaskDlg : public CDialog
{
public:
    enum { IDD = IDD_FILENAME_MASK };

    explicit CFilenameMaskDlg(CWnd* pParent = nullptr);

    CString m_sMask;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
