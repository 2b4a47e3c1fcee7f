// CDocTemplate and CMultiDocTemplate: bind a document class, a frame class and
// a view class to one resource id (string, menu, accelerators, icon) and make
// documents with their frames and views on demand.
#pragma once
#include <vector>
#include "fw/app/doc.h"

class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    // The template string nIDResource is split into the DocStringIndex fields
    // by '\n'; the menu and accelerators are loaded by LoadTemplate.
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
public:
    ~CDocTemplate() override;

    enum DocStringIndex {
        windowTitle,      // caption of the main frame of a single-document application
        docName,          // base of default titles ("Document" -> "Document1")
        fileNewName,      // name in the File New choice
        filterName,       // "C / C++ Files  (*.cpp; *.c; *.h; *.hpp)"
        filterExt,        // ".cpp;.c;.h;.hpp"
        regFileTypeId,
        regFileTypeName,
    };
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };
    // yesAlreadyOpen (and the document) when the path is open already,
    // yesAttemptNative when its extension is one of filterExt.
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

    // Documents of this template
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // Overridables
    virtual void LoadTemplate();
    virtual CDocument* CreateNewDocument();
    // Creates a frame (and through its creation context the view) for pDoc;
    // NULL when the frame or its view could not be created.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // NULL path: a new untitled document; otherwise the file is opened.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    // Shared by every child frame of this template; owned by the template.
    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
    std::vector<CDocument*> m_docList;
    UINT m_nUntitledCount;    // untitled documents made so far
};
