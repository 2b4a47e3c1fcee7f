// CSelectedPathDlg: asks for the parsing path of an item to select (template 130) and
// whether to expand it.
#pragma once
#include <afxwin.h>
#include "resource.h"

class CSelectedPathDlg : public CDialog
{
public:
    enum { IDD = IDD_SELECTED_PATH };

    explicit CSelectedPathDlg(CWnd* pParent = nullptr);

    CString m_sPath;
    BOOL m_bExpand;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
