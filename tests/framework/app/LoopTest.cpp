// The message loop and start-up: accelerators and idle updates reach the
// windows, Exit ends Run, AfxWinMain's paths, the File Open dialog's filters,
// and OLE start-up on a thread that cannot have it.
#include <gtest/gtest.h>
#include <afxdisp.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "PumpUntil.h"
#include "TestApp.h"
#include "fw/wnd/msgs.h"

namespace {

// Ends a message loop that would otherwise wait forever, with exit code 99.
class LoopDeadline {
public:
    // The thread id is captured in the lambda's initialiser, which runs on the creating thread.
    // Asked for inside the body, it would be the id of the waiting thread, and WM_QUIT would miss
    // the loop.
    explicit LoopDeadline(DWORD ms)
        : m_thread([this, ms, id = GetCurrentThreadId()] {
              // Short steps let the destructor finish within about 20 ms instead of waiting out
              // the whole deadline.
              for (DWORD waited = 0; waited < ms && !m_done; waited += 20)
                  Sleep(20);
              if (!m_done)
                  PostThreadMessageA(id, WM_QUIT, 99, 0);
          })
    {
    }
    ~LoopDeadline()
    {
        // The flag must be set before the join, or the join would last until the deadline and a
        // stray WM_QUIT would be posted.
        m_done = true;
        m_thread.join();
    }

private:
    // Declared before m_thread, so that it is initialised before the thread starts to read it.
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Counts the idle updates it gets; the first one asks the application to exit.
class CIdleCounter : public CWnd {
public:
    int m_nUpdates = 0;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM)
    {
        // The old value is tested, so only the first update posts Exit. Posting lets the current
        // idle pass finish before the windows are destroyed.
        if (m_nUpdates++ == 0)
            AfxGetMainWnd()->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleCounter, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CIdleCounter::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class LoopTest : public testing::Test {
protected:
    // No application is created here, because the tests need different ones: plain, ending by
    // itself, or none.
    void SetUp() override
    {
        DeleteTestRegistryKey();
        CTestView::s_bFailCreate = false;
    }
    void TearDown() override
    {
        // A test may leave no application behind, hence the check; deleting a null app_ does
        // nothing.
        if (AfxGetApp())
            fw::EndApplication();
        delete app_;
        EXPECT_EQ(0, CTestDoc::s_nLive);
        DeleteTestRegistryKey();
    }
    CTestApp* app_ = nullptr;
};

TEST_F(LoopTest, RunTranslatesAcceleratorsUpdatesAtIdleAndEndsOnExit)
{
    app_ = new CTestApp;
    ASSERT_TRUE(app_->InitInstance());
    CIdleCounter counter;
    // The counter is a child of the main window because idle updates are passed down to a frame's
    // descendants.
    ASSERT_TRUE(counter.Create(AfxRegisterWndClass(0), "counter", WS_CHILD, CRect(0, 0, 10, 10),
                               app_->m_pMainWnd, 1));
    int made = CTestDoc::s_nMade;
    HWND main = app_->m_pMainWnd->m_hWnd;
    // The key is posted because accelerators are translated only for messages taken from the
    // queue. F2 must then create one document, which the count of made documents shows.
    PostMessage(main, WM_KEYDOWN, VK_F2, 0);
    PostMessage(main, WM_KEYUP, VK_F2, 0xC0000000);

    LoopDeadline deadline(10000);
    // Zero means that Exit ended the loop; the deadline would have given 99.
    EXPECT_EQ(0, app_->Run());
    EXPECT_EQ(made + 1, CTestDoc::s_nMade);
    EXPECT_GT(counter.m_nUpdates, 0);
    EXPECT_EQ(nullptr, app_->m_pMainWnd);
    EXPECT_FALSE(IsWindow(main));
}

// Lets start-up create the main window in both cases, then either posts Exit or reports failure,
// so AfxWinMain has a real window to clean up even after a failed start.
class CEndingApp : public CTestApp {
public:
    explicit CEndingApp(bool succeed) : m_bSucceed(succeed) {}
    BOOL InitInstance() override
    {
        if (!CTestApp::InitInstance())
            return FALSE;
        // The handle is kept because m_pMainWnd is null by the time the test looks.
        m_hMain = m_pMainWnd->m_hWnd;
        if (m_bSucceed)
            m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
        return m_bSucceed;
    }
    bool m_bSucceed;
    HWND m_hMain = nullptr;
};

TEST_F(LoopTest, AfxWinMainRunsOrEndsAfterAFailedStart)
{
    for (bool succeed : {false, true}) {
        CEndingApp app(succeed);
        char cmdLine[] = "";
        LoopDeadline deadline(10000);
        EXPECT_EQ(0, AfxWinMain(GetModuleHandle(nullptr), nullptr, cmdLine, SW_SHOW)) << succeed;
        EXPECT_NE(nullptr, app.m_hMain);
        EXPECT_FALSE(IsWindow(app.m_hMain)) << succeed;
        EXPECT_EQ(nullptr, app.m_pMainWnd);
    }
}

// Answers the Open dialog: records its filters, types the file name, OK.
void AnswerOpenDialog(std::string fileName, std::vector<std::string>* filters, std::string* caption)
{
    HWND dialog = nullptr;
    PumpUntil([&] {
        while ((dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr)) != nullptr) {
            DWORD process = 0;
            GetWindowThreadProcessId(dialog, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(dialog))
                return true;
        }
        return false;
    });
    if (!dialog)
        return;
    HWND types = GetDlgItem(dialog, 0x470);    // cmb1: the file types
    PumpUntil([&] { return types && SendMessageA(types, CB_GETCOUNT, 0, 0) > 0; }, 5000);
    *caption = WindowText(dialog);
    int count = types ? (int)SendMessageA(types, CB_GETCOUNT, 0, 0) : 0;
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(types, CB_GETLBTEXT, i, (LPARAM)text);
        filters->push_back(text);
    }
    HWND name = GetDlgItem(dialog, 0x480);     // edt1, or cmb13 in newer dialogs
    if (!name)
        name = GetDlgItem(dialog, 0x47C);
    if (name)
        SendMessageA(name, WM_SETTEXT, 0, (LPARAM)fileName.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (!PumpUntil([&] { return !IsWindow(dialog); }, 2000))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(LoopTest, FileOpenOffersTheTemplateFilterAndOpensTheChosenFile)
{
    app_ = new CTestApp;
    ASSERT_TRUE(app_->InitInstance());
    TempFolder temp(L"fwapp");
    const std::string folder = Narrow(temp.Path());
    std::string path = folder + "\\chosen.cpp";
    WriteFileBytes(path, "x");

    std::vector<std::string> filters;
    std::string caption;
    std::thread answer(AnswerOpenDialog, path, &filters, &caption);
    app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    answer.join();
    fw::PumpMessages();

    EXPECT_EQ("Open", caption);
    EXPECT_EQ((std::vector<std::string>{"C / C++ Files  (*.cpp; *.c; *.h; *.hpp)", "All Files (*.*)"}),
              filters);
    auto* frame = static_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
    ASSERT_NE(nullptr, frame->MDIGetActive());
    EXPECT_EQ("chosen.cpp", WindowText(frame->MDIGetActive()->m_hWnd));
    EXPECT_EQ("x", ReadFileBytes(path));
    fw::EndApplication();
}

TEST_F(LoopTest, OleStartFailsOnAThreadOfAnotherApartment)
{
    BOOL started = TRUE;
    std::thread other([&started] {
        // Joining the multithreaded apartment first makes OLE start-up fail, as OLE needs a
        // single-threaded one. A separate thread keeps this choice away from the other tests.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        started = AfxOleInit();
        AfxOleTerm();
        CoUninitialize();
    });
    other.join();
    EXPECT_FALSE(started);
}

}  // namespace
