// The smallest program of the framework: an application object whose InitInstance says it ran
// and ends the program. It links only when the framework's WinMain is found.
#include <afxwin.h>
#include <cstdio>

class CFrameworkApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        std::printf("framework: InitInstance ran\n");
        std::fflush(stdout);
        return FALSE;
    }
};

CFrameworkApp theApp;
