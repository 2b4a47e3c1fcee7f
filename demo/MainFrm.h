// CMainFrame: the demo's MDI main frame with its toolbar and its one-pane status bar.
#pragma once
#include <afxwin.h>
#include <afxext.h>

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // Control bars, owned by the frame (status bar first, as it is declared).
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
