// The application object and its thread: CWinThread (message loop, idle
// processing), CWinApp (profile, recent files, templates, standard commands),
// CCommandLineInfo, CRecentFileList, and the start-up functions.
#pragma once
#include <vector>
#include "fw/wnd/cmdtarget.h"

class CWnd;
class CDocument;
class CDocTemplate;

// ---------------------------------------------------------------------------
// CWinThread: the user-interface thread's message loop.
// ---------------------------------------------------------------------------
class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    // Override these
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the loop until WM_QUIT; returns ExitInstance()'s result.
    virtual int Run();
    // Accelerators and PreTranslateMessage of the target window and its
    // parents up to the main window; TRUE when the message was handled.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // lCount 0: update the command UI of the main window and its descendants;
    // 1: delete temporary objects. Returns TRUE while more idle work remains.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Gets and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    MSG m_msgCur;

protected:
    POINT m_ptCursorLast;
    UINT m_nMsgLast;
};

// ---------------------------------------------------------------------------
// CRecentFileList: the most-recently-used file list, stored in the profile
// under section lpszSection as entries built from lpszEntryFormat ("File%d").
// ---------------------------------------------------------------------------
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList() = default;
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }

    // Puts the file (made a full path) first; an entry already in the list moves.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The text a menu shows for entry nIndex: the name alone when the file lies
    // in lpszCurDir, else the path shortened to the display length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    // Replaces the placeholder item (pCmdUI's id) by "&1 name" ... entries, or
    // greys the placeholder while the list is empty.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    // Entries that are missing, not strings or too long are skipped.
    virtual void ReadList();
    virtual void WriteList();

    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;    // the placeholder's text, restored when the list empties
};

// ---------------------------------------------------------------------------
// CCommandLineInfo: what ParseCommandLine found on the command line.
// ---------------------------------------------------------------------------
class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo();
    ~CCommandLineInfo() override = default;

    // Called for each parameter; pszParam has no leading '/' or '-' when bFlag.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    BOOL m_bRegisterPerUser;
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        RestartByRestartManager,
        FileNothing = -1,
    } m_nShellCommand;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

// ---------------------------------------------------------------------------
// CWinApp: the one application object.
// ---------------------------------------------------------------------------
class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // NULL takes the name from string AFX_IDS_APP_TITLE (else the exe name).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Attributes; the strings are owned by the application (malloc'd).
    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCTSTR m_pszAppName;
    LPCTSTR m_pszRegistryKey;
    LPCTSTR m_pszExeName;
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName;
    CRecentFileList* m_pRecentFileList;
    UINT m_nNumPreviewPages;

    // Resources
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HICON LoadOEMIcon(UINT nIDIcon) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    // Profile: HKCU\Software\<registry key>\<profile name>\<section>, or the
    // file <exe>.INI while no registry key is set.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();                  // caller closes the key
    HKEY GetSectionKey(LPCTSTR lpszSection);   // caller closes the key
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // NULL entry deletes the section, NULL value deletes the entry.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData is allocated with new[]; the caller deletes it with delete[].
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    // Loads the recent-file list (nMaxMRU entries, at most 16; 0: none).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // Documents and templates
    void AddDocTemplate(CDocTemplate* pTemplate);    // the application owns it
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetOpenDocumentCount();
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // Shows the File Open or Save As dialog with the templates' filters.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // Command line
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Overrides
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Standard command handlers; an application maps ID_FILE_NEW and
    // ID_FILE_OPEN to the first two in its own message map.
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnOpenRecentFile(UINT nID);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetAppStrings(LPCTSTR lpszAppName);
    void SetCommandLine(LPCTSTR lpszCmdLine);
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);

    std::vector<CDocTemplate*> m_templateList;
    std::vector<char> m_cmdLine;    // what m_lpCmdLine points to
};

// The application's name (m_pszAppName), or NULL without an application.
LPCTSTR AfxGetAppName();
// A message box owned by the main window, captioned with the application name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// nIDPrompt is a string id; a missing string gives an empty text.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Sets the application's instance, command line (the part after the program
// name) and show state; FALSE without an application object.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// AfxWinInit, InitInstance, Run (or ExitInstance after a failed InitInstance).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

namespace fw {
// Dispatches every queued message the way Run does, then runs idle processing
// until it reports nothing left; waits up to msWait for further messages.
void PumpMessages(DWORD msWait = 0);
// Ends an application driven from a test: closes its documents and main
// window, drops a pending WM_QUIT, returns ExitInstance()'s result.
int EndApplication();
}
