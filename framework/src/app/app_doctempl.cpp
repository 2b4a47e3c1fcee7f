// CDocTemplate and CMultiDocTemplate: the template strings, making documents
// with their frames and views, default titles, and closing them all.
#include <afxwin.h>
#include <algorithm>
#include "app_internal.h"

namespace {

// The frame is destroyed; the document goes with its last view, or here when
// it had none.
void DiscardFrameAndDocument(CDocTemplate* pTemplate, CFrameWnd* pFrame, CDocument* pDoc)
{
    // Destroying the frame may already have freed pDoc along with its last view, so from here pDoc
    // is only compared by address and is not dereferenced until the template's list proves it is
    // still there.
    pFrame->DestroyWindow();
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos) {
        if (pTemplate->GetNextDoc(pos) == pDoc) {
            // CMultiDocTemplate::OpenDocumentFile must have restored m_bAutoDelete by now; a
            // document that does not delete itself stays alive for its owner.
            if (pDoc->GetFirstViewPosition() == nullptr && pDoc->m_bAutoDelete)
                delete pDoc;
            return;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// CDocTemplate
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
    if (nIDResource != 0)
        m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

// The strings are one resource string split by newlines, with index counting fields from 0. For
// "A\nB\nC" and index 1, the loop finds the newline at 1 and sets start to 2; the next newline is
// at 3, so the result is "B". A field that is missing gives FALSE, but one that is present and
// empty gives TRUE, so callers also test for an empty result.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    rString.Empty();
    int start = 0;
    for (int field = 0; field < (int)index; ++field) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

// Open documents are checked before extensions, so a file that is already open is reported as such
// whatever its extension. A path that matches nothing still gets maybeAttemptForeign, not a
// refusal.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    if (!lpszPathName)
        return noAttempt;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        // Documents never saved have an empty path and are passed over.
        if (!pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString exts;
    CString name = fw::FileNameOf(lpszPathName);
    // The dot is looked for in the file name alone, so a dot in a folder name does not count as an
    // extension.
    int dot = name.ReverseFind('.');
    if (dot >= 0 && GetDocString(exts, filterExt) && !exts.IsEmpty()) {
        // The extension keeps its dot, so the filter entries must have theirs. With ".a;.b" and
        // "x.B", the first pass compares ".a", start moves to 3, and the second pass matches ".b"
        // regardless of case.
        CString ext = name.Mid(dot);
        int start = 0;
        while (start <= exts.GetLength()) {
            int semi = exts.Find(';', start);
            CString one = semi < 0 ? exts.Mid(start) : exts.Mid(start, semi - start);
            one.Trim();
            if (!one.IsEmpty() && one.CompareNoCase(ext) == 0)
                return yesAttemptNative;
            if (semi < 0)
                break;
            start = semi + 1;
        }
    }
    return maybeAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::LoadTemplate()
{
    // The constructor has tried this load already; it is repeated only while the strings are still
    // empty.
    if (m_strDocStrings.IsEmpty() && m_nIDResource != 0)
        m_strDocStrings.LoadString(m_nIDResource);
}

// Returns null on every failure, without a message; OpenDocumentFile reports it. On success the
// document is already registered with the template but has no frame or view.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = nullptr;
    try {
        object = m_pDocClass->CreateObject();
    } catch (CException* e) {
        // A caught MFC exception must be released with Delete(), or it leaks.
        e->Delete();
        return nullptr;
    }
    if (!object)
        return nullptr;
    // CreateObject returns a plain CObject, so the type is proved before the static_cast below; an
    // object of another class is destroyed here.
    if (!object->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete object;
        return nullptr;
    }
    CDocument* pDoc = static_cast<CDocument*>(object);
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    // The context travels through LoadFrame to the frame's creation code, which uses it to make
    // the view and attach it to pDoc. It lives on the stack, so it is valid only during that call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    CObject* object = nullptr;
    try {
        object = m_pFrameClass->CreateObject();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    if (!object)
        return nullptr;
    if (!object->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete object;
        return nullptr;
    }
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(object);
    // A frame whose window failed has deleted itself already.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        // The first document that refuses stops the walk; those before it may have been saved by
        // then.
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    (void)bEndSession;
    // Closing a document removes it from the template's list and shifts the positions after it, so
    // the walk runs over a copy.
    std::vector<CDocument*> docs;
    POSITION pos = GetFirstDocPosition();
    while (pos)
        docs.push_back(GetNextDoc(pos));
    for (CDocument* pDoc : docs) {
        // Closing one document can take others with it (a frame shared by both).
        bool stillOpen = false;
        // A copied pointer may be stale by its turn, so it is looked up by address in the live
        // list before it is used.
        POSITION p = GetFirstDocPosition();
        while (p && !stillOpen)
            stillOpen = GetNextDoc(p) == pDoc;
        if (stillOpen)
            pDoc->OnCloseDocument();
    }
}

// ---------------------------------------------------------------------------
// CMultiDocTemplate
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr),
      m_hAccelTable(nullptr), m_nUntitledCount(0)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // The documents are not deleted here; clearing their back pointers keeps survivors from
    // calling a template that no longer exists.
    for (CDocument* pDoc : m_docList)
        pDoc->m_pDocTemplate = nullptr;
    m_docList.clear();
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
    // Accelerator tables loaded from resources are freed with the module.
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    if (m_nIDResource == 0)
        return;
    HINSTANCE resources = AfxGetResourceHandle();
    // Each handle is loaded only while null, so repeated calls do not leak a menu.
    if (!m_hMenuShared)
        m_hMenuShared = ::LoadMenu(resources, MAKEINTRESOURCE(m_nIDResource));
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(resources, MAKEINTRESOURCE(m_nIDResource));
}

// A POSITION here is a one-based index into m_docList, which leaves null free to mean the end.
POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    UINT_PTR index = reinterpret_cast<UINT_PTR>(rPos);
    if (index == 0 || index > m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    // With two documents, position 1 returns element 0 and becomes 2; position 2 returns element 1
    // and becomes null. Adding or removing documents during a walk makes a held position point
    // elsewhere.
    rPos = index < m_docList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return m_docList[index - 1];
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    // Null and repeated documents are ignored, so one RemoveDocument call is enough to undo any
    // number of adds.
    if (!pDoc || std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end())
        return;
    CDocTemplate::AddDocument(pDoc);
    m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    auto it = std::find(m_docList.begin(), m_docList.end(), pDoc);
    // A document that is not in this list keeps its template pointer, since it may belong to
    // another template.
    if (it == m_docList.end())
        return;
    m_docList.erase(it);
    CDocTemplate::RemoveDocument(pDoc);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (!m_hMenuShared && !m_hAccelTable)
        LoadTemplate();
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // Until the frame stands, losing the view must not delete the document.
    BOOL autoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = autoDelete;
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDoc;
        return nullptr;
    }

    if (lpszPathName == nullptr)
        SetDefaultTitle(pDoc);
    const HWND hFrame = pFrame->m_hWnd;
    const BOOL made = lpszPathName == nullptr ? pDoc->OnNewDocument() : pDoc->OnOpenDocument(lpszPathName);
    // A failure's message box runs a message loop: a command meanwhile (closing the window or
    // the application) may have destroyed the frame and, with its last view, the document.
    const bool frameStands = ::IsWindow(hFrame) && CWnd::FromHandlePermanent(hFrame) == pFrame;
    const bool docStands = std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end();
    if (!frameStands || !docStands) {
        if (frameStands)
            pFrame->DestroyWindow();
        else if (docStands && pDoc->GetFirstViewPosition() == nullptr && pDoc->m_bAutoDelete)
            delete pDoc;
        return nullptr;
    }
    if (!made) {
        DiscardFrameAndDocument(this, pFrame, pDoc);
        return nullptr;
    }
    if (lpszPathName == nullptr)
        ++m_nUntitledCount;
    else
        pDoc->SetPathName(lpszPathName);
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = fw::LoadFrameworkString(AFX_IDS_UNTITLED);
    char number[16];
    // The first untitled document of a template named "Doc" becomes "Doc1". Ten digits and the NUL
    // fit in the 16 bytes.
    wsprintfA(number, "%u", m_nUntitledCount + 1);
    pDocument->SetTitle(title + number);
}
