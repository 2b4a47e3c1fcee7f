// The frame-layer tests' MDI application and its fixture.
#include "FrameTestApp.h"
#include "FrameTestRes.h"
#include <shlwapi.h>

// The message maps give the same command ids to several routing stages, and the recording handlers
// write their stage's name into g_handledBy, so a test can see which stage won. MdiAppTest drives
// this: SetUp runs InitInstance, which registers the document template, loads the main frame and
// opens one document. Command then clears the record, sends one id and returns what was recorded.
// TearDown ends the application and removes the profile key.
std::string g_handledBy;
const char kRegistryKey[] = "FwFrameTestSuite";

IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
IMPLEMENT_DYNCREATE(CRouteView, CView)
IMPLEMENT_DYNCREATE(CRouteChild, CMDIChildWnd)
IMPLEMENT_DYNAMIC(CRouteMain, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(ID_CMD_ALL, &CRouteDoc::OnCmdDoc)
    ON_COMMAND(ID_CMD_DOC, &CRouteDoc::OnCmdDoc)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(ID_CMD_ALL, &CRouteView::OnCmdView)
    ON_COMMAND(ID_CMD_CHECK, &CRouteView::OnCmdCheck)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECK, &CRouteView::OnUpdateCmdCheck)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteChild, CMDIChildWnd)
    ON_COMMAND(ID_CMD_ALL, &CRouteChild::OnCmdFrame)
    ON_COMMAND(ID_CMD_DOC, &CRouteChild::OnCmdFrame)
    ON_COMMAND(ID_CMD_FRAME, &CRouteChild::OnCmdFrame)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteMain, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_ALL, &CRouteMain::OnCmdMain)
    ON_COMMAND(ID_CMD_DOC, &CRouteMain::OnCmdMain)
    ON_COMMAND(ID_CMD_FRAME, &CRouteMain::OnCmdMain)
    ON_COMMAND(ID_CMD_MAIN, &CRouteMain::OnCmdMain)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_CMD_ALL, &CRouteApp::OnCmdApp)
    ON_COMMAND(ID_CMD_DOC, &CRouteApp::OnCmdApp)
    ON_COMMAND(ID_CMD_FRAME, &CRouteApp::OnCmdApp)
    ON_COMMAND(ID_CMD_APP, &CRouteApp::OnCmdApp)
END_MESSAGE_MAP()

// Built the way an application's main frame builds its bars.
int CRouteMain::OnCreate(LPCREATESTRUCT lpcs)
{
    static const UINT indicators[] = {ID_SEPARATOR};
    // Returning -1 from WM_CREATE makes the window creation fail, so LoadFrame in InitInstance
    // fails too and SetUp stops there.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAIN))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    // The bar and the frame must both allow docking before DockControlBar can place the toolbar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
}

BOOL CRouteApp::InitInstance()
{
    m_pTemplate = new CMultiDocTemplate(IDR_DOC, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteChild),
                                        RUNTIME_CLASS(CRouteView));
    AddDocTemplate(m_pTemplate);
    CRouteMain* pFrame = new CRouteMain;
    if (!pFrame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr))
        return FALSE;
    // Set before OnFileNew, because an MDI child created without an explicit parent goes into the
    // application's main window. Main() casts this pointer without a check, so it must hold a
    // CRouteMain.
    m_pMainWnd = pFrame;
    pFrame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    OnFileNew();
    // Left hidden: destroying a shown top-level window costs a two-second wait
    // for a window manager under Xvfb. Tests that need it shown show it.
    return TRUE;
}

void MdiAppTest::SetUp()
{
    g_handledBy.clear();
    ASSERT_TRUE(m_app.InitInstance());
    Pump();
    // OnFileNew returns nothing, so a document window that failed to open is noticed only here.
    ASSERT_NE(ActiveChild(), nullptr);
}

void MdiAppTest::TearDown()
{
    fw::EndApplication();
    SHDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\") + kRegistryKey).c_str());
}

CRouteChild* MdiAppTest::ActiveChild() const
{
    return Main() != nullptr ? dynamic_cast<CRouteChild*>(Main()->MDIGetActive()) : nullptr;
}

CRouteView* MdiAppTest::ActiveView() const
{
    CRouteChild* pChild = ActiveChild();
    return pChild != nullptr ? dynamic_cast<CRouteView*>(pChild->GetActiveView()) : nullptr;
}

// SendMessage returns after the handler has run, so the record is complete. An empty result means
// that no recording handler ran; ID_CMD_CHECK also gives one, since its handler only flips a flag.
std::string MdiAppTest::Command(UINT nID)
{
    g_handledBy.clear();
    Main()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    return g_handledBy;
}

void MdiAppTest::Pump()
{
    fw::PumpMessages();
}

std::string WindowText(HWND hWnd)
{
    char text[256] = "";
    ::GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}

int MdiChildCount(HWND hWndMDIClient)
{
    int count = 0;
    // Owned windows among the siblings are the title windows of minimised children, so they are
    // not counted.
    for (HWND h = ::GetWindow(hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetWindow(h, GW_OWNER) == nullptr)
            ++count;
    return count;
}
