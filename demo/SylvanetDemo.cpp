// CSylvanetDemoApp: start-up in the order the demo depends on (OLE first, then the profile,
// the template, the main frame, and the shell command that opens the first window).
#include "SylvanetDemo.h"
#include <afxdisp.h>
#include "AboutDlg.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "SylvanetDemoDoc.h"
#include "SylvanetDemoView.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CSylvanetDemoApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CSylvanetDemoApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

// No application name: the framework takes it from AFX_IDS_APP_TITLE.
CSylvanetDemoApp::CSylvanetDemoApp()
{
}

BOOL CSylvanetDemoApp::InitInstance()
{
    if (!AfxOleInit())
        return FALSE;
    // Deciding the tree control now has the system's icons loaded on a thread of their own
    // while the frame is built, instead of when the first tree is made.
    SylvanetInitialize();

    SetRegistryKey(_T("Quenwick"));
    LoadStdProfileSettings(4);

    // The application owns the template from here on.
    AddDocTemplate(new CMultiDocTemplate(IDR_SylvanetDemoTYPE, RUNTIME_CLASS(CSylvanetDemoDoc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CSylvanetDemoView)));

    // A frame whose LoadFrame fails has already destroyed and deleted itself.
    CMainFrame* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr))
        return FALSE;
    m_pMainWnd = pMainFrame;

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    return TRUE;
}

int CSylvanetDemoApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

void CSylvanetDemoApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
