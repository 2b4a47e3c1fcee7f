// A small MDI application for the frame-layer tests: every routing stage has
// handlers that record who answered, the main frame carries a toolbar and a
// status bar, and a fixture starts and ends the application around each test.
#pragma once
#include <afxwin.h>
#include <afxext.h>
#include <gtest/gtest.h>
#include <string>

// Who handled the last command ("view", "doc", "frame", "main", "app").
extern std::string g_handledBy;
// HKCU\Software\<this>: where a test that uses the profile puts it; removed after each test.
extern const char kRegistryKey[];

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
protected:
    afx_msg void OnCmdDoc() { g_handledBy = "doc"; }
    DECLARE_MESSAGE_MAP()
};

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
    BOOL m_bChecked = FALSE;
    int m_nInitialUpdates = 0;

protected:
    afx_msg void OnCmdView() { g_handledBy = "view"; }
    afx_msg void OnCmdCheck() { m_bChecked = !m_bChecked; }
    afx_msg void OnUpdateCmdCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bChecked ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};

class CRouteChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CRouteChild)
protected:
    afx_msg void OnCmdFrame() { g_handledBy = "frame"; }
    DECLARE_MESSAGE_MAP()
};

class CRouteMain : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CRouteMain)
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnCmdMain() { g_handledBy = "main"; }
    DECLARE_MESSAGE_MAP()
};

class CRouteApp : public CWinApp {
public:
    CRouteApp() : CWinApp(nullptr) {}
    BOOL InitInstance() override;
    CMultiDocTemplate* m_pTemplate = nullptr;

protected:
    afx_msg void OnCmdApp() { g_handledBy = "app"; }
    DECLARE_MESSAGE_MAP()
};

// Starts the application with one document window and ends it afterwards.
class MdiAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CRouteMain* Main() const { return static_cast<CRouteMain*>(m_app.m_pMainWnd); }
    CRouteChild* ActiveChild() const;
    CRouteView* ActiveView() const;
    // Sends a menu command to the main frame, as a click on a menu item does.
    std::string Command(UINT nID);
    // Runs what is queued and the idle processing (toolbar updates).
    static void Pump();

    CRouteApp m_app;
};

std::string WindowText(HWND hWnd);
int MdiChildCount(HWND hWndMDIClient);
