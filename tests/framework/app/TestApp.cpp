// The tests' MDI application and the helpers the application-layer tests share.
#include "TestApp.h"
#include <shlwapi.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "TestResource.h"

// Starts an MDI application whose documents are counted and whose view can refuse creation, and
// gives tests plain ways to look at windows, files and dialogs. InitInstance builds a template
// from the run-time classes, so a document opened later runs through the constructors and OnCreate
// defined for the tests. Dialog watching has its own thread: each pass collects the dialogs of
// this process, records their texts and posts a cancel. That thread shares the stop flag and,
// under one lock, two lists with the thread that owns the watcher.
const char kTestRegistryKey[] = "FwAppTestSuite";

void DeleteTestRegistryKey()
{
    std::string path = std::string("Software\\") + kTestRegistryKey;
    SHDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

int CTestDoc::s_nLive = 0;
int CTestDoc::s_nMade = 0;
bool CTestView::s_bFailCreate = false;

// The template creates documents, child frames and views by run-time class, so these need
// DYNCREATE; the main frame is made with new, and DYNAMIC is enough.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
IMPLEMENT_DYNAMIC(CTestMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CTestView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // Answering -1 to WM_CREATE makes Windows destroy the window and the creation call fail, after
    // the base class has done its own part.
    return s_bFailCreate ? -1 : 0;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

BOOL CTestApp::InitInstance()
{
    // The key has to be set before the profile settings are loaded, or they would be read from
    // elsewhere.
    SetRegistryKey(kTestRegistryKey);
    LoadStdProfileSettings(4);
    m_pTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc),
                                        RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView));
    AddDocTemplate(m_pTemplate);
    CTestMainFrame* pFrame = new CTestMainFrame;
    if (!pFrame->LoadFrame(IDR_TESTMAIN, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr))
        return FALSE;
    m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    return TRUE;
}

std::string WindowText(HWND hWnd)
{
    char text[512] = "";
    GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}

int CountMdiChildren()
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd)
        return 0;
    HWND client = FindWindowExA(app->m_pMainWnd->m_hWnd, nullptr, "MDIClient", nullptr);
    int count = 0;
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // The MDI client can also hold icon title windows, which have an owner; only unowned
        // children are counted.
        if (GetWindow(child, GW_OWNER) == nullptr)
            ++count;
    }
    return count;
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The marker lets a test tell a file that cannot be opened from an empty one, which gives an
    // empty string.
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // A successful read of zero bytes marks the end: 5000 bytes arrive as 4096, then 904, then 0.
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// The thread starts running Watch at once, so m_thread must stay the last member declared: the
// flag, lock and lists are then built before it.
DialogWatcher::DialogWatcher() : m_thread([this] { Watch(); }) {}

DialogWatcher::~DialogWatcher()
{
    // The flag must be set before the join, or Watch would never leave its loop; the join can last
    // for the rest of a pass, including its sleep.
    m_stop = true;
    m_thread.join();
}

std::vector<std::string> DialogWatcher::Seen()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_seen;
}

namespace {

struct DialogSearch {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialogs(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    char cls[32] = "";
    GetClassNameA(hWnd, cls, sizeof(cls));
    DWORD process = 0;
    GetWindowThreadProcessId(hWnd, &process);
    // "#32770" is the window class of standard dialog boxes. One that is not visible yet is left
    // for a later pass.
    if (process == search->process && strcmp(cls, "#32770") == 0 && IsWindowVisible(hWnd))
        search->found.push_back(hWnd);
    return TRUE;
}

BOOL CALLBACK CollectStaticText(HWND hWnd, LPARAM lParam)
{
    char cls[32] = "";
    GetClassNameA(hWnd, cls, sizeof(cls));
    if (_stricmp(cls, "Static") == 0) {
        std::string text = WindowText(hWnd);
        // Controls without text add nothing, so "A", "" and "B" give "A | B".
        if (!text.empty()) {
            auto* all = reinterpret_cast<std::string*>(lParam);
            *all += all->empty() ? text : " | " + text;
        }
    }
    return TRUE;
}

}  // namespace

void DialogWatcher::Watch()
{
    while (!m_stop) {
        DialogSearch search{GetCurrentProcessId(), {}};
        EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&search));
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Windows reuses handle values, so a destroyed dialog must be forgotten or a new one
            // with its handle would go unanswered.
            m_answered.erase(std::remove_if(m_answered.begin(), m_answered.end(),
                                            [](HWND h) { return !IsWindow(h); }),
                             m_answered.end());
        }
        for (HWND dialog : search.found) {
            std::lock_guard<std::mutex> guard(m_lock);
            // A dialog may still be closing when the next pass finds it; this keeps it from being
            // recorded twice.
            if (std::find(m_answered.begin(), m_answered.end(), dialog) != m_answered.end())
                continue;
            std::string texts;
            EnumChildWindows(dialog, CollectStaticText, reinterpret_cast<LPARAM>(&texts));
            m_seen.push_back(WindowText(dialog) + ": " + texts);
            m_answered.push_back(dialog);
            // Posting does not wait for the dialog's thread, and the record is stored first, so it
            // exists before this cancel can close the dialog.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        Sleep(50);
    }
}
