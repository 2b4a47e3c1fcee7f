// CDocument: views, title and path, opening and saving (which never changes an
// existing file), closing, and the File Close/Save/Save As commands.
#include <afxwin.h>
#include <algorithm>
#include "app_internal.h"

// Keeps a document's list of views in step with its frames, title and path, and takes the document
// through new, open, save and close. Changes to the list end in OnChangedViewList, which closes
// the document when the last view has gone and m_bAutoDelete is set, and otherwise renumbers the
// frames. The save commands go through DoSave, which settles the name, lets OnSaveDocument act on
// the file and only then takes over the new path. Closing can delete the object, so callers must
// not touch it after OnCloseDocument or after the last view is removed.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_pDocTemplate(nullptr), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE)
{
}

CDocument::~CDocument()
{
    // Views still attached (a document deleted by force) must not point back.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

// The path is completed first, because both the title and the recent file entry are taken from the
// stored full path.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = fw::FullPath(lpszPathName);
    SetTitle(fw::FileNameOf(m_strPathName));
    if (bAddToMRU && !m_strPathName.IsEmpty()) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Removing the last view can delete this document inside OnChangedViewList, so nothing may follow
// that call here.
void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

// A position is the view's index plus one, cast to a pointer, which leaves null free to mean that
// there are no more views.
POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

// With two views, position 1 returns the first and moves to 2, and position 2 returns the second
// and moves to null. An out-of-range position gives null. Positions are plain indexes, so removing
// a view during the walk shifts those behind it.
CView* CDocument::GetNextView(POSITION& rPosition) const
{
    UINT_PTR index = reinterpret_cast<UINT_PTR>(rPosition);
    if (index == 0 || index > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = index < m_viewList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_viewList[index - 1];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // An OnUpdate may add or remove views, so the loop runs over a copy and looks each view up in
    // the live list before calling it.
    std::vector<CView*> views = m_viewList;
    for (CView* pView : views) {
        if (pView != pSender &&
            std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    // A single frame gets 0, meaning no number; three frames get 1, 2 and 3. A frame holding
    // several views of the document is counted once.
    int number = frames.size() > 1 ? 1 : 0;
    for (CFrameWnd* pFrame : frames) {
        pFrame->m_nWindow = number;
        if (number)
            ++number;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName) {
        fw::ReportFileError(AFX_IDP_FAILED_TO_OPEN_DOC, ERROR_INVALID_NAME);
        return FALSE;
    }
    // The file is only checked for being there and readable; nothing is read.
    HANDLE file = ::CreateFileA(lpszPathName, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fw::ReportFileError(AFX_IDP_FAILED_TO_OPEN_DOC, ::GetLastError());
        return FALSE;
    }
    ::CloseHandle(file);
    // Done only after the file could be opened, so a failed open leaves the present contents and
    // the modified flag alone.
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName) {
        fw::ReportFileError(AFX_IDP_FAILED_TO_SAVE_DOC, ERROR_INVALID_NAME);
        return FALSE;
    }
    // The document has nothing to write: an existing file keeps its bytes, a
    // new name gets an empty file. CREATE_NEW never truncates anything.
    DWORD attributes = ::GetFileAttributesA(lpszPathName);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            fw::ReportFileError(AFX_IDP_FAILED_TO_SAVE_DOC, ERROR_ACCESS_DENIED);
            return FALSE;
        }
    } else {
        HANDLE file = ::CreateFileA(lpszPathName, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        // Read right after the call, before anything else can overwrite it. ERROR_FILE_EXISTS is
        // accepted below: the file appeared since the attribute check and, like any existing file,
        // keeps its bytes.
        const DWORD error = ::GetLastError();
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) {
            fw::ReportFileError(AFX_IDP_FAILED_TO_SAVE_DOC, error);
            return FALSE;
        }
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying a frame removes its views; the document must survive that
    // until every frame is gone.
    BOOL autoDelete = m_bAutoDelete;
    // With the flag off, the last view's removal does not make OnChangedViewList call this
    // function again and delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    // The frames are gathered beforehand because destroying them changes m_viewList.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames) {
        PreCloseFrame(pFrame);
        if (pFrame->m_hWnd)
            pFrame->DestroyWindow();
    }
    // Views that were not removed along with a frame, such as those without a window, are still
    // listed and lose their back pointer here.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    m_viewList.clear();
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// The user is asked about unsaved changes only when no other frame shows the document.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    for (CView* pView : m_viewList) {
        CFrameWnd* other = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (other && other != pFrame)
            return TRUE;    // another frame keeps the document open
    }
    return SaveModified();
}

// TRUE means that the caller may go on, not that something was saved: it is also returned for an
// unmodified document and for No. Cancel, or a save that fails after Yes, returns FALSE and stops
// the closing.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : fw::FileNameOf(m_strPathName);
    CString prompt = fw::LoadFrameworkString(AFX_IDP_ASK_TO_SAVE);
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// The document's own message map comes first, and the template gets only those commands it did not
// take.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With bReplace FALSE a copy is written and the document keeps its path and title. FALSE is
// returned when the user cancels the prompt or the save fails.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = m_strTitle;
            // A title may hold characters a file name cannot.
            static const char kBad[] = "\\/:*?\"<>|";
            for (const char* c = kBad; *c; ++c)
                newName.Remove(*c);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty()) {
                // Only the first of several extensions is used: ".txt;.log" becomes ".txt", so the
                // title "Report" is offered as "Report.txt". A title that already contains a dot,
                // such as "v1.2", gets nothing added.
                int semi = ext.Find(';');
                if (semi >= 0)
                    ext = ext.Left(semi);
                if (newName.Find('.') < 0)
                    newName += ext;
            }
        }
        CWinApp* app = AfxGetApp();
        if (!app ||
            !app->DoPromptFileName(newName, bReplace ? FW_IDS_SAVEFILE : FW_IDS_SAVEFILECOPY,
                                   OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    // A read-only file, or one that is gone, is saved under a name the user picks.
    DWORD attributes = ::GetFileAttributesA(m_strPathName);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // May delete this document, so it has to be the last statement.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // A null name makes DoSave prompt even when the document has a path, which is then the
    // suggested name.
    DoSave(nullptr);
}
