// CSylvanetDemoApp: the demo's application object. Start-up registers the MDI document
// template and opens the main frame and the first tree window.
#pragma once
#include <afxwin.h>

class CSylvanetDemoApp : public CWinApp
{
public:
    CSylvanetDemoApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()
};
