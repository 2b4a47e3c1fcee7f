// CWinThread and CWinApp: the application object, its message loop and idle
// processing, the standard commands, and the start-up and test-driving functions.
#include <afxwin.h>
#include <afxdisp.h>
#include <commctrl.h>
#include <shlwapi.h>
#include <cstdlib>
#include <cstring>
#include "fw/wnd/msgs.h"
#include "fw/wnd/state.h"
#include "app_internal.h"

namespace {

// Starts an application, runs its message loop and shuts it down, and routes document commands to
// the registered templates. The CWinApp constructor publishes the object through the FwGetAppHooks
// record, so it must exist before AfxWinMain, which initialises it, calls InitInstance and then
// either Run or ExitInstance. Run alternates idle passes with PumpMessage, and m_msgCur carries
// the current message, so the exit code comes from the wParam of WM_QUIT. Opening a file asks each
// template how well it fits. PumpMessages and EndApplication drive the same object without
// entering Run.
const struct {
    UINT id;
    const char* text;
} kBuiltInStrings[] = {
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {FW_IDS_OPENFILE, "Open"},
    {FW_IDS_SAVEFILE, "Save As"},
    {FW_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
};

// The copy comes from the C heap and must go back through FreeString, not delete. Null stays null.
char* DuplicateString(LPCTSTR s)
{
    return s ? _strdup(s) : nullptr;
}

// Nulls the caller's pointer as well, so freeing twice or freeing a string that was never set does
// nothing.
void FreeString(LPCTSTR& s)
{
    free(const_cast<char*>(s));
    s = nullptr;
}

// Installed as the mainWnd hook by the CWinApp constructor. It looks the thread up on each call,
// so a main window assigned later is still found.
CWnd* MainWndOfThread()
{
    CWinThread* thread = FwGetAppHooks().thread;
    return thread ? thread->GetMainWnd() : nullptr;
}

// A CWnd object can outlive its window, so the handle is checked with the system as well as for
// null.
bool IsAlive(CWnd* wnd)
{
    return wnd && wnd->m_hWnd && ::IsWindow(wnd->m_hWnd);
}

}  // namespace

namespace fw {

// The resource string wins over the built-in table, so an application can replace a text by
// defining the same id. An id found in neither place gives an empty string. Placeholders such as
// %1 are returned unexpanded.
CString LoadFrameworkString(UINT nID)
{
    CString text;
    if (text.LoadString(nID) && !text.IsEmpty())
        return text;
    for (const auto& s : kBuiltInStrings) {
        if (s.id == nID)
            return CString(s.text);
    }
    return CString();
}

CString FullPath(LPCTSTR lpszPath)
{
    if (!lpszPath || !*lpszPath)
        return CString();
    char buffer[MAX_PATH];
    DWORD n = ::GetFullPathNameA(lpszPath, MAX_PATH, buffer, nullptr);
    // When the buffer is too small the call returns the size it needs and leaves no usable path,
    // so both that and a failure give back the caller's path unchanged.
    if (n == 0 || n >= MAX_PATH)
        return CString(lpszPath);
    return CString(buffer);
}

// Keeps what follows the last separator: "C:\dir\a.txt" and "C:a.txt" both give "a.txt", and a
// path ending in a backslash gives an empty string.
CString FileNameOf(LPCTSTR lpszPath)
{
    if (!lpszPath)
        return CString();
    LPCTSTR name = lpszPath;
    // CharNextA steps over whole double-byte characters. Stepping by bytes could take the second
    // byte of one for a backslash.
    for (LPCTSTR p = lpszPath; *p; p = ::CharNextA(p)) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return CString(name);
}

void ReportFileError(UINT nIDPrompt, DWORD dwError)
{
    CString text = LoadFrameworkString(nIDPrompt);
    char* reason = nullptr;
    // Inserts are ignored because system messages may hold %1 markers and there are no arguments
    // here to fill them. If no text is found, the prompt is shown alone.
    if (dwError != ERROR_SUCCESS &&
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, dwError, 0, reinterpret_cast<LPSTR>(&reason), 0, nullptr) != 0) {
        CString detail = reason;
        // System messages end in a line break, which would leave an empty line in the box.
        detail.TrimRight();
        text += "\n\n" + detail;
    }
    // FORMAT_MESSAGE_ALLOCATE_BUFFER takes the buffer from LocalAlloc, so it is released with
    // LocalFree.
    if (reason)
        ::LocalFree(reason);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, nIDPrompt);
}

}  // namespace fw

// ---------------------------------------------------------------------------
// CWinThread
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_bAutoDelete(FALSE),
      m_hThread(::GetCurrentThread()), m_nThreadID(::GetCurrentThreadId()), m_msgCur(),
      m_ptCursorLast{-1, -1}, m_nMsgLast(0)
{
}

CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // GetMessage stores WM_QUIT in m_msgCur before it returns zero, so wParam is the value given
    // to PostQuitMessage.
    return (int)m_msgCur.wParam;
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // WM_KICKIDLE is not dispatched. It wakes the loop, and Run then starts a new idle round
    // because IsIdleMessage accepts it. A message consumed by PreTranslateMessage must not be
    // dispatched a second time.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

// Idle work runs while the queue is empty and OnIdle asks for more. After that PumpMessage blocks
// in GetMessage, so a resting application uses no processor time. The loop is left when
// PumpMessage reports WM_QUIT.
int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // This reads m_msgCur after dispatch. A message handled by a nested loop that also
            // writes m_msgCur is therefore the one judged here.
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                // The count restarts at zero because OnIdle refreshes the command UI on its first
                // pass.
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves that do not move and the repeating paint/caret messages would
    // otherwise keep the idle updates running all the time.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x &&
            m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // A blinking caret sends WM_SYSTIMER again and again, and painting can be caused by the idle
    // update itself, so neither starts a new round.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* mainWnd = GetMainWnd();
    // With no live main window the walk gets a null stop window, and the accelerator step below is
    // skipped.
    HWND hMain = IsAlive(mainWnd) ? mainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hMain, pMsg))
        return TRUE;
    // A message for another top-level window (a modeless dialog) still gets
    // the main window's accelerators.
    if (hMain && pMsg->hwnd && ::GetAncestor(pMsg->hwnd, GA_ROOT) != hMain)
        return mainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

// The first pass refreshes menus, bars and other command UI, and each pass from zero upward frees
// temporary window objects. The result is FALSE for zero and above, so a plain thread gets one
// pass per round; CWinApp::OnIdle asks for a second.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* mainWnd = GetMainWnd();
        if (IsAlive(mainWnd) && !::IsIconic(mainWnd->m_hWnd)) {
            // The message goes to the main window and then to its descendants. The TRUE in wParam
            // reaches CControlBar::OnIdleUpdateCmdUI as the request to disable items without a
            // handler.
            mainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    if (lCount >= 0)
        AfxDeleteTempWindowObjects();
    return lCount < 0;
}

// ---------------------------------------------------------------------------
// CWinApp
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(::GetModuleHandle(nullptr)), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(nullptr), m_pszRegistryKey(nullptr), m_pszExeName(nullptr),
      m_pszHelpFilePath(nullptr), m_pszProfileName(nullptr), m_pRecentFileList(nullptr),
      m_nNumPreviewPages(0)
{
    // Gives m_lpCmdLine a writable empty string to point to, so it is not null before AfxWinInit
    // sets the real command line.
    m_cmdLine.push_back('\0');
    m_lpCmdLine = m_cmdLine.data();
    SetAppStrings(lpszAppName);
    FwAppHooks& hooks = FwGetAppHooks();
    hooks.app = this;
    hooks.thread = this;
    hooks.mainWnd = &MainWndOfThread;
    // The hook borrows the pointer and does not copy the text, so SetAppStrings has to run first
    // and the destructor has to clear the hook before freeing the name.
    hooks.appName = m_pszAppName;
}

CWinApp::~CWinApp()
{
    // The application owns the templates passed to AddDocTemplate, so they must be allocated with
    // new and not deleted by the caller.
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
    delete m_pRecentFileList;
    FwAppHooks& hooks = FwGetAppHooks();
    // Hooks that by now belong to another application object are left alone.
    if (hooks.app == this) {
        hooks.app = nullptr;
        hooks.thread = nullptr;
        hooks.mainWnd = nullptr;
        hooks.appName = nullptr;
        hooks.instance = nullptr;
    }
    FreeString(m_pszAppName);
    FreeString(m_pszRegistryKey);
    FreeString(m_pszExeName);
    FreeString(m_pszHelpFilePath);
    FreeString(m_pszProfileName);
}

// Derives the names from the module path: "C:\app\demo.exe" gives the executable name "demo", the
// help file "C:\app\demo.HLP" and the profile "demo.INI". The application name is the
// constructor's argument if given, else the title resource, else "demo".
void CWinApp::SetAppStrings(LPCTSTR lpszAppName)
{
    char module[MAX_PATH] = "";
    DWORD n = ::GetModuleFileNameA(m_hInstance, module, MAX_PATH);
    // A result that fills the buffer means the path was cut off, and a cut path would give wrong
    // names, so it is treated like a failure.
    if (n == 0 || n >= MAX_PATH)
        module[0] = '\0';
    CString exeName = fw::FileNameOf(module);
    int dot = exeName.ReverseFind('.');
    if (dot > 0)
        exeName = exeName.Left(dot);

    FreeString(m_pszExeName);
    m_pszExeName = DuplicateString(exeName);
    if (lpszAppName) {
        m_pszAppName = DuplicateString(lpszAppName);
    } else {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE) && !title.IsEmpty())
            m_pszAppName = DuplicateString(title);
        else
            m_pszAppName = DuplicateString(exeName);
    }
    CString help = module;
    int ext = help.ReverseFind('.');
    if (ext > 0)
        help = help.Left(ext) + ".HLP";
    m_pszHelpFilePath = DuplicateString(help);
    m_pszProfileName = DuplicateString(exeName + ".INI");
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    // Takes the icon from the current resource module. The standard and OEM loaders pass a null
    // instance instead, which selects the system's own icons.
    return ::LoadIcon(AfxGetResourceHandle(), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIcon(nullptr, lpszIconName);
}

HICON CWinApp::LoadOEMIcon(UINT nIDIcon) const
{
    return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDIcon));
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursor(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // Settings are saved here, so an override that does not call the base class loses them.
    SaveStdProfileSettings();
    return (int)m_msgCur.wParam;
}

int CWinApp::Run()
{
    // Without a main window there is nothing for the user to close. The posted WM_QUIT lets the
    // loop end through ExitInstance instead of waiting forever.
    if (m_pMainWnd == nullptr)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

// Makes a round of two passes: count 0 updates the command UI and asks for more, count 1 only
// frees temporary objects and stops. An override has to pass both counts on to keep this work
// going.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        return TRUE;
    }
    if (lCount == 1)
        CWinThread::OnIdle(lCount);
    return FALSE;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    (void)nIDPrompt;
    // An icon chosen by the caller is kept. Otherwise MB_YESNO becomes MB_YESNO with a question
    // mark and MB_OK gets an exclamation mark.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        case MB_ABORTRETRYIGNORE:
        case MB_RETRYCANCEL:
            break;
        }
    }
    CWnd* mainWnd = GetMainWnd();
    // Owning the box by the last active popup puts it in front of an open dialog, which the main
    // window as owner would not do.
    HWND owner = IsAlive(mainWnd) ? ::GetLastActivePopup(mainWnd->m_hWnd) : nullptr;
    return ::MessageBoxA(owner, lpszPrompt ? lpszPrompt : "", m_pszAppName, nType);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (!pTemplate)
        return;
    pTemplate->LoadTemplate();
    // Order matters: the first template serves OnFileNew, wins ties in OpenDocumentFile and is the
    // fallback there.
    m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A POSITION here is a one-based index and not a pointer, so that null can mean the end. With
    // three templates the values run 1, 2, 3 and then null.
    return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    UINT_PTR index = reinterpret_cast<UINT_PTR>(pos);
    if (index == 0 || index > m_templateList.size()) {
        pos = nullptr;
        return nullptr;
    }
    // Advances the caller's position before returning. Position 3 of 3 returns element 2 of the
    // vector and leaves null.
    pos = index < m_templateList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_templateList[index - 1];
}

int CWinApp::GetOpenDocumentCount()
{
    int count = 0;
    for (CDocTemplate* pTemplate : m_templateList) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos) {
            pTemplate->GetNextDoc(pos);
            ++count;
        }
    }
    return count;
}

// Chooses the template with the highest confidence for the full path. A document that is already
// open has its frame activated and is returned instead of being loaded twice. Null means an empty
// name, no templates, too long a path or a failed load.
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName || m_templateList.empty())
        return nullptr;
    CString path = fw::FullPath(lpszFileName);
    if (path.GetLength() >= MAX_PATH)
        return nullptr;

    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDoc = nullptr;
    for (CDocTemplate* pTemplate : m_templateList) {
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = pTemplate->MatchDocType(path, match);
        // The strict comparison leaves a tie with the template registered first, and openDoc
        // always belongs to the current best match.
        if (c > bestMatch) {
            bestMatch = c;
            best = pTemplate;
            openDoc = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestMatch == CDocTemplate::yesAlreadyOpen && openDoc) {
        POSITION pos = openDoc->GetFirstViewPosition();
        CView* pView = pos ? openDoc->GetNextView(pos) : nullptr;
        CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
        if (pFrame)
            pFrame->ActivateFrame();
        return openDoc;
    }
    // No template gave more than noAttempt, so the first one gets to try the file and report any
    // failure.
    if (!best)
        best = m_templateList.front();
    return best->OpenDocumentFile(path);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList && lpszPathName)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* pTemplate : m_templateList) {
        // Stops at the first refusal, so a caller about to close must give up. Documents of
        // earlier templates may have been saved by then.
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList)
        pTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    // A null path asks the template for a new, empty document.
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, FW_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(newName);
}

void CWinApp::OnAppExit()
{
    CWnd* mainWnd = GetMainWnd();
    // Closing by message lets the window run its own WM_CLOSE handling, which may refuse. Without
    // a window the loop is ended directly.
    if (IsAlive(mainWnd))
        mainWnd->SendMessage(WM_CLOSE);
    else
        ::PostQuitMessage(0);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    int index = (int)(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize())
        return FALSE;
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty())
        return FALSE;
    if (OpenDocumentFile(path) != nullptr || !m_pRecentFileList)
        return TRUE;
    // The failure's message box runs a message loop, where another recent file may have been
    // opened or forgotten: the entry is found again by its name, not by where it was.
    for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
        if ((*m_pRecentFileList)[i].CompareNoCase(path) == 0) {
            m_pRecentFileList->Remove(i);
            break;
        }
    }
    return TRUE;
}

// The result tells the caller whether to go on running: FALSE leads to ending, as after printing.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew: {
        // Started by OLE for embedding or automation: no window of its own.
        if (rCmdInfo.m_bRunEmbedded || rCmdInfo.m_bRunAutomated)
            return TRUE;
        // A document that could not be made has said so; the application goes on
        // as long as it has a main window.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    }
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Print and end: the document is opened, printed through the main
        // window's command, and the application does not go on running.
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        CWnd* mainWnd = GetMainWnd();
        if (pDoc && IsAlive(mainWnd))
            mainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
        return FALSE;
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // Nothing is registered with the shell; the application ends.
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::RestartByRestartManager:
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

// ---------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------
LPCTSTR AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : nullptr;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* app = AfxGetApp();
    if (app)
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(nullptr, lpszText ? lpszText : "", nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text = fw::LoadFrameworkString(nIDPrompt);
    // Help id -1 means none was given, and the prompt's own id then serves as help context.
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    // Registers the toolbar and status bar classes among others, which must happen before a
    // control bar is created.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    // A null instance keeps the module handle that the constructor found.
    if (hInstance) {
        app->m_hInstance = hInstance;
        FwGetAppHooks().instance = hInstance;
        AfxSetResourceHandle(hInstance);
    }
    app->SetCommandLine(lpCmdLine);
    app->m_nCmdShow = nCmdShow;
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    int result = -1;
    try {
        CWinApp* app = AfxGetApp();
        if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
            return -1;
        if (!app->InitInstance()) {
            CWnd* mainWnd = app->m_pMainWnd;
            if (IsAlive(mainWnd))
                mainWnd->DestroyWindow();
            result = app->ExitInstance();
        } else {
            result = app->Run();
        }
    } catch (CException* e) {
        e->Delete();
        TRACE("Warning: an exception ends the application\n");
    } catch (...) {
        TRACE("Warning: an exception ends the application\n");
    }
    AfxOleTerm();
    return result;
}

namespace fw {

// Dispatches messages and runs idle passes until msWait milliseconds have passed or WM_QUIT
// arrives. With msWait 0 it empties the queue once, runs the idle passes and returns.
void PumpMessages(DWORD msWait)
{
    CWinThread* thread = AfxGetThread();
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                // The quit message is posted again because removing it would hide it from the
                // caller's loop.
                return;
            }
            // Keeps m_msgCur as PumpMessage would, for code that reads the current message.
            if (thread)
                thread->m_msgCur = msg;
            if (!thread || !thread->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        // An override that always wants more idle time must not hold the test.
        for (LONG n = 0; thread && n < 32 && thread->OnIdle(n); ++n) {
        }
        // Unsigned subtraction stays right when the tick count wraps. The test below also keeps
        // msWait - elapsed from going below zero.
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= msWait)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, msWait - elapsed, QS_ALLINPUT);
    }
}

// Does the closing steps of a normal run in order: documents, main window, remaining messages,
// ExitInstance, OLE. Returns -1 when there is no application object.
int EndApplication()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->CloseAllDocuments(TRUE);
    if (IsAlive(app->m_pMainWnd))
        app->m_pMainWnd->DestroyWindow();
    // Cleared before the drain below, so that handlers run there do not reach the destroyed window
    // through it.
    app->m_pMainWnd = nullptr;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // ExitInstance takes its result from m_msgCur, so the quit message is kept there while
            // the rest of the queue is still emptied.
            app->m_msgCur = msg;
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    AfxDeleteTempWindowObjects();
    int result = app->ExitInstance();
    AfxOleTerm();
    return result;
}

}  // namespace fw
