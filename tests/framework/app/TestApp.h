// A small MDI application for the application-layer tests: a document, a child
// frame and a view (whose creation a test can make fail), built on the framework.
#pragma once
#include <afxwin.h>
#include <atomic>
#include <mutex>
#include <string>
#include "TestFiles.h"
#include <thread>
#include <vector>

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    static int s_nLive;
    static int s_nMade;
    CTestDoc()
    {
        ++s_nLive;
        ++s_nMade;
    }
    ~CTestDoc() override { --s_nLive; }
};

class CTestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChildFrame)
};

class CTestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CTestMainFrame)
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    static bool s_bFailCreate;    // OnCreate answers -1, as a view whose control failed
    void OnDraw(CDC*) override {}

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(nullptr) {}
    BOOL InitInstance() override;
    CMultiDocTemplate* m_pTemplate = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

// The registry key under HKCU\Software that the tests' profile uses.
extern const char kTestRegistryKey[];
void DeleteTestRegistryKey();

// Text of the window's caption.
std::string WindowText(HWND hWnd);
// The MDI children of the test application's main frame, in z-order.
int CountMdiChildren();
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

// While alive, answers every dialog box of this process with Cancel (a message
// box, a file dialog) and records its caption and texts, so that a test that
// should show none sees what appeared instead of hanging.
class DialogWatcher {
public:
    DialogWatcher();
    ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;
    // "caption: text" of each dialog seen so far.
    std::vector<std::string> Seen();

private:
    void Watch();
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_seen;
    std::vector<HWND> m_answered;
    std::thread m_thread;
};
