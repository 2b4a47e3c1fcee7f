// An ordinary MFC-style application around the control: a CWinApp, a CFrameWnd with a toolbar
// and a status bar with the usual key indicators, and a CSylvanet tree as the frame's pane
// showing the Windows folder.
#include <Sylvanet.h>
#include <afxext.h>
#include <afxdisp.h>
#include <new>
#include "FrameApp.h"

class CFolderTree : public CSylvanet
{
public:
    BOOL Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2) override
    {
        if (!CSylvanet::Create(rect, pParentWnd, nsctsFlags, nsctsFlags2))
            return FALSE;
        CComPtr<IShellItem> pRoot;
        if (FAILED(SHCreateItemFromParsingName(L"C:\\windows", nullptr, IID_PPV_ARGS(&pRoot))))
            return FALSE;
        CNameSpaceTreeControlFilter* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(this);
        if (!pFilter)
            return FALSE;
        const HRESULT hr = GetTreeControl()->AppendRoot(pRoot, SHCONTF_FOLDERS, NSTCRS_EXPANDED, pFilter);
        pFilter->Release();
        return SUCCEEDED(hr);
    }
};

class CMainFrame : public CFrameWnd
{
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CFolderTree m_wndTree;
};

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, sizeof indicators / sizeof indicators[0]))
        return -1;
    if (!m_wndTree.Create(CRect(0, 0, 0, 0), this, NSTCS_HASEXPANDOS | NSTCS_HASLINES, NSTCS2_DEFAULT))
        return -1;
    // The frame lays out its pane in what the bars leave.
    m_wndTree.SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    return 0;
}

class CFrameApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        if (!AfxOleInit())
            return FALSE;
        CMainFrame* pFrame = new CMainFrame;
        m_pMainWnd = pFrame;
        if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW))
            return FALSE;
        pFrame->ShowWindow(m_nCmdShow);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

CFrameApp theApp;
