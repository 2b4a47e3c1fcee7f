// CMDIFrameWnd and CMDIChildWnd: the MDI client, the Window menu commands,
// menu switching between the frame's own menu and the active child's.
#include <afxwin.h>
#include <afxext.h>

// Runs the two window levels of an MDI application: a main frame that owns the MDICLIENT window,
// and the document frames living inside that client. Window operations become WM_MDI* messages to
// the client, and the frame asks the client which child is active each time instead of keeping its
// own record. Commands, accelerators, menu and title requests go to the active child first and
// fall back to the main frame. Activation, resizing and destruction of a child flow the other way,
// making the main frame refresh its menu and title. The client must exist before any child is
// created, and a child reaches its frame through a cached pointer that outlives the child's window
// handle.
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Lets callers pass a null CMenu where the MDI messages take a null handle.
HMENU MenuHandle(const CMenu* pMenu)
{
    return pMenu != nullptr ? pMenu->m_hMenu : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CMDIFrameWnd
// ---------------------------------------------------------------------------
BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The base class creates the window and its menu, so GetMenu has nothing to return until this
    // succeeds. A default menu that is already set is kept.
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The menu shown while no child is active.
    if (m_hMenuDefault == nullptr)
        m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

// An MDI frame names the application first ("App - Document"), as MDI
// applications do; only single-document frames put the document first.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class name chosen by the caller is kept. A system colour used as a background brush has to
    // be passed as its index plus one, because index 0 is itself a valid colour:
    // COLOR_APPWORKSPACE, 12, goes in as 13.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1),
                                           ::LoadIcon(nullptr, IDI_APPLICATION));
    return cs.lpszClass != nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // With no default menu set yet, the client starts without a Window popup; a later MDISetMenu
    // call can supply one.
    HMENU hWindowMenu = m_hMenuDefault != nullptr ? GetWindowMenuPopup(m_hMenuDefault) : nullptr;
    return CreateClient(lpcs, hWindowMenu != nullptr ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

// The client is created with zero size because the frame's layout places it afterwards. Its
// control ID, AFX_IDW_PANE_FIRST, is how that layout recognises it as the pane that fills the
// space between the bars.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = MenuHandle(pWindowMenu);
    // The client numbers its children upwards from this ID and uses the same IDs for their entries
    // in the Window menu, so command IDs must stay clear of that range.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL |
                          MDIS_ALLCHILDSTYLES;
    // MDICLIENT reads its creation parameter as a CLIENTCREATESTRUCT, so the last argument must be
    // the address of ccs and not a create context.
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, dwStyle, 0, 0, 0, 0, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                       AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

// The popup of hMenuBar that holds the Window commands, searched from the end.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == nullptr)
        return nullptr;
    // With File, Edit, Window and Help the count is 4, so Help (3) is tried first and Window (2)
    // matches next. If the count fails with -1, the loop starts at -2 and does not run.
    for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        // A top-level item that is a plain command has no popup.
        if (hPopup == nullptr)
            continue;
        const int nItems = ::GetMenuItemCount(hPopup);
        for (int j = 0; j < nItems; ++j) {
            // For an item that opens a submenu, GetMenuItemID returns (UINT)-1, which is outside
            // the range, so nested popups are passed over and not searched.
            const UINT nID = ::GetMenuItemID(hPopup, j);
            if (nID >= AFX_IDM_WINDOW_FIRST && nID <= AFX_IDM_WINDOW_LAST)
                return hPopup;
        }
    }
    return nullptr;
}

// An MDI frame must end in DefFrameProc instead of DefWindowProc: it activates children picked
// from the Window menu, passes focus to the client and merges a maximised child's title and
// buttons into the frame.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// The frame's own layout places the MDI client between the bars; the default
// processing would stretch it over the whole client area.
void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // A minimised frame has no useful client area, so the layout is left as it was until the frame
    // is restored.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// Asks the client on each call, so the answer follows activation without any cached state. The
// result is null when there is no client, no active child, or an active window that is not a
// CMDIChildWnd in the permanent map; the maximised flag is then FALSE.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    HWND hWnd = m_hWndMDIClient != nullptr
                    ? reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                           reinterpret_cast<LPARAM>(&bMaximized)))
                    : nullptr;
    CMDIChildWnd* pChild = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hWnd));
    if (pbMaximized != nullptr)
        *pbMaximized = pChild != nullptr && bMaximized;
    return pChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDICascade(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, nType, 0);
}

void CMDIFrameWnd::MDITile()
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, nType, 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

// A wParam of 0 means starting from the active child; lParam picks the direction, 0 for the next
// child and nonzero for the previous one, as MDIPrev uses it.
void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

// The client swaps the frame's menu and moves its list of open children into the given popup. The
// message does not repaint the menu bar, so callers follow it with DrawMenuBar. The return value
// wraps the menu that was replaced.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    HMENU hOld = reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(MenuHandle(pFrameMenu)),
                                                       reinterpret_cast<LPARAM>(MenuHandle(pWindowMenu))));
    return CMenu::FromHandle(hOld);
}

// With an active child its shared menu shows, otherwise the frame's own.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (m_hWndMDIClient == nullptr || !::IsWindow(m_hWndMDIClient))
        return;
    // The child knows its template's menu, so it does the whole job, including the redraw. A
    // non-null hMenuAlt overrides both menus.
    if (CMDIChildWnd* pChild = MDIGetActive()) {
        pChild->OnUpdateFrameMenu(TRUE, pChild, hMenuAlt);
        return;
    }
    HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
    if (hMenu == nullptr)
        return;
    // Setting the same menu again is skipped, but the bar is redrawn either way.
    if (::GetMenu(m_hWnd) != hMenu)
        MDISetMenu(CMenu::FromHandle(hMenu), CMenu::FromHandle(GetWindowMenuPopup(hMenu)));
    DrawMenuBar();
}

// "Application - Document" while a child that is not maximised is active (a
// maximised child's title is shown by the MDI frame itself), else the title.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Without this style the caption is left untouched.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    // The child's own style tells its state while it is being maximised or
    // restored, before the MDI client reports it.
    CMDIChildWnd* pChild = MDIGetActive();
    CDocument* pDoc = pChild != nullptr ? pChild->GetActiveDocument() : nullptr;
    const BOOL bMaximized = pChild != nullptr && pChild->IsZoomed();
    // For a maximised child only the plain title is set here, since the system appends the child's
    // caption itself: "App" becomes "App - [Doc]". Adding the document here as well would show its
    // name twice.
    if (bAddToTitle && pDoc != nullptr && !bMaximized)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// Falls back to the frame itself, so callers get a non-null result even with no child open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild != nullptr ? static_cast<CFrameWnd*>(pChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    if (CMDIChildWnd* pChild = MDIGetActive())
        return pChild->GetActiveDocument();
    return CFrameWnd::GetActiveDocument();
}

// The active child (its view, document and template, itself) sees a command
// before the main frame does.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Only a command the child leaves unhandled goes on to the main frame, so a child's handler
    // wins when both have one for the same ID.
    if (CMDIChildWnd* pChild = MDIGetActive())
        if (pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Keys: the active child's accelerators first, then the MDI system keys
// (Ctrl+F6, Ctrl+F4), then the frame's own table.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // CWnd's version is called directly, bypassing CFrameWnd's, so that the frame's own
    // accelerators are tried last, at the end of this method.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (CMDIChildWnd* pChild = MDIGetActive()) {
        HACCEL hChild = pChild->GetDefaultAccelerator();
        // The target is the main frame's window although the table is the child's. The resulting
        // WM_COMMAND arrives here and OnCmdMsg offers it to the active child first.
        if (hChild != nullptr && ::TranslateAccelerator(m_hWnd, hChild, pMsg))
            return TRUE;
    }
    // TranslateMDISysAccel acts only on key-down messages, so character and key-up messages skip
    // it.
    if (m_hWndMDIClient != nullptr && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return m_hAccelTable != nullptr && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

// A second frame and view on the active document.
void CMDIFrameWnd::OnWindowNew()
{
    // Each step yields null if the one before it did, so no child, no document, no template and a
    // failed frame creation all end in the same message box below. A non-null pFrame therefore
    // also proves that pTemplate is valid.
    CMDIChildWnd* pChild = MDIGetActive();
    CDocument* pDoc = pChild != nullptr ? pChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDoc != nullptr ? pDoc->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->CreateNewFrame(pDoc, pChild) : nullptr;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    // The new frame is still hidden at this point; this call initialises its view and shows it.
    pTemplate->InitialUpdateFrame(pFrame, pDoc);
}

// One handler serves four commands. Returning FALSE tells the ON_COMMAND_EX routing that the
// command was not handled, so the search for a handler continues.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    default: return FALSE;
    }
}

// Also covers ID_WINDOW_NEW, which needs an active child to take its document from.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// ---------------------------------------------------------------------------
// CMDIChildWnd
// ---------------------------------------------------------------------------
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource)) {
        // The resource string holds several fields separated by newlines and the first is the
        // title: for "Drawing\nDraw" Find returns 7 and Left(7) gives "Drawing". Without a newline
        // the whole string is used.
        const int n = strFull.Find('\n');
        m_strTitle = n < 0 ? strFull : strFull.Left(n);
    }
    // The menu and accelerators are the template's, shared by all its children.
    if (pContext != nullptr)
        if (CMultiDocTemplate* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
            m_hMenuShared = pTemplate->m_hMenuShared;
            m_hAccelTable = pTemplate->m_hAccelTable;
        }
    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                            hIcon != nullptr ? hIcon : ::LoadIcon(nullptr, IDI_APPLICATION));
    // Create assigns its name argument to m_strTitle, so it gets a separate copy and not a pointer
    // into the string being assigned.
    CString strTitle = m_strTitle;
    // If the parent is not an MDI frame the cast gives null, and Create then tries the
    // application's main window.
    return Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd),
                  pContext);
}

// Created hidden; ActivateFrame (through InitialUpdateFrame) shows it, maximised
// when the active child is.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == nullptr)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr) {
        // No window exists yet, so no destroy message will come to clean up the object. Calling
        // this directly makes an early failure end like a failed CreateEx: the caller must not use
        // the object after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    m_pMDIFrame = pParentWnd;
    if (lpszWindowName != nullptr)
        m_strTitle = lpszWindowName;
    m_pCreateContext = pContext;

    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // The left edge alone signals default placement; all four values are then handed to the client
    // to choose.
    if (rect.left == CW_USEDEFAULT)
        x = y = cx = cy = CW_USEDEFAULT;
    // The show-state bits are removed so that the window does not appear before it is set up. The
    // caller's dwStyle keeps them, and they are read again below.
    const DWORD dwCreateStyle = (dwStyle | WS_CHILD) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    if (!CreateEx(WS_EX_MDICHILD, lpszClassName, lpszWindowName, dwCreateStyle, x, y, cx, cy,
                  pParentWnd->m_hWndMDIClient, nullptr, pContext))
        return FALSE;   // the frame has deleted itself
    m_pCreateContext = nullptr;
    // WS_VISIBLE with WS_MAXIMIZE shows the child maximised; WS_VISIBLE alone passes -1, which
    // lets ActivateFrame choose from the state of the active child.
    if (dwStyle & WS_VISIBLE)
        ActivateFrame((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : -1);
    return TRUE;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // WS_POPUP and WS_CHILD exclude each other, and an MDI child has to be a child of the client.
    cs.style &= ~WS_POPUP;
    cs.style |= WS_CHILD;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// The child's parent is the client and the client's parent is the frame, hence two GetParent
// steps. The result is cached, so it can still be used after the window handle is gone.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame()
{
    if (m_pMDIFrame == nullptr && m_hWnd != nullptr)
        m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(::GetParent(m_hWnd))));
    return m_pMDIFrame;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Alt+- opens the document window's own system menu. Wine's DefMDIChildProc opens the
    // frame's, so the menu is opened as a click on the window's icon opens it.
    if (message == WM_SYSCHAR && wParam == '-' && (lParam & (1 << 29)) && (GetStyle() & WS_SYSMENU) &&
        !::IsZoomed(m_hWnd)) {
        RECT window = {};
        ::GetWindowRect(m_hWnd, &window);
        const int edge = ::GetSystemMetrics(SM_CXFRAME);
        const POINT icon = {window.left + edge + ::GetSystemMetrics(SM_CXSMICON) / 2,
                            window.top + edge + ::GetSystemMetrics(SM_CYCAPTION) / 2};
        ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, MAKELPARAM(icon.x, icon.y));
        return 0;
    }
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // Ordinary destruction is used when there is no window, no frame or no live client to send the
    // request to.
    if (m_hWnd == nullptr || pFrame == nullptr || !::IsWindow(pFrame->m_hWndMDIClient))
        return CFrameWnd::DestroyWindow();
    // The client has to destroy its own children so that it can activate another one and drop the
    // entry from the Window menu.
    MDIDestroy();   // may delete this object
    return TRUE;
}

void CMDIChildWnd::MDIDestroy()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return;
    // Must be read before ShowWindow, which sets WS_VISIBLE; the refresh at the end depends on the
    // earlier state.
    const BOOL bWasVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (nCmdShow == -1) {
        BOOL bMaximized = FALSE;
        CMDIChildWnd* pActive = pFrame->MDIGetActive(&bMaximized);
        // A hidden child takes over the maximised state of another active child, otherwise it
        // opens normally. A visible one is restored if it is an icon; in other states nCmdShow
        // stays -1 and ShowWindow is skipped.
        if (!bWasVisible)
            nCmdShow = (pActive != nullptr && pActive != this && bMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    pFrame->MDIActivate(this);
    // A child shown for the first time is new to the Window menu and may change the caption, so
    // both are refreshed. One that was already visible relies on OnMDIActivate.
    if (!bWasVisible) {
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
        pFrame->DrawMenuBar();
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pDoc != nullptr) {
        CString strTitle = pDoc->GetTitle();
        // Numbers tell apart several windows on one document: "Doc" with m_nWindow 2 becomes
        // "Doc:2", while 0 adds nothing.
        if (m_nWindow > 0)
            strTitle.AppendFormat(":%d", m_nWindow);
        CString strOld;
        GetWindowText(strOld);
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // Rewriting an unchanged caption would cause needless repainting and menu rebuilding.
        if (strOld != strTitle) {
            SetWindowText(strTitle);
            // The Window menu lists the children by their titles.
            if (pFrame != nullptr && ::IsWindow(pFrame->m_hWndMDIClient)) {
                ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
                pFrame->DrawMenuBar();
            }
        }
    }
    // Runs even if the child's caption did not change, because the main title also depends on
    // which child is active and whether it is maximised.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
}

// Chooses by activation state: an activated child shows hMenuAlt, else its shared menu, else the
// frame's default; a child deactivated with no successor restores the default; one deactivated in
// favour of another does nothing.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr || !::IsWindow(pFrame->m_hWndMDIClient))
        return;
    HMENU hMenu = hMenuAlt;
    if (bActive) {
        if (hMenu == nullptr)
            hMenu = m_hMenuShared != nullptr ? m_hMenuShared : pFrame->m_hMenuDefault;
    } else if (pActivateWnd == nullptr) {
        hMenu = pFrame->m_hMenuDefault;   // no child left active
    } else {
        return;                           // the child being activated sets its own
    }
    if (hMenu == nullptr)
        return;
    pFrame->MDISetMenu(CMenu::FromHandle(hMenu), CMenu::FromHandle(pFrame->GetWindowMenuPopup(hMenu)));
    // The Window menu lists the children that are shown by now.
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    pFrame->DrawMenuBar();
}

HACCEL CMDIChildWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

// A child has no menu: its accelerators are translated for the MDI frame,
// which routes the command back to the active child.
BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    HACCEL hAccel = GetDefaultAccelerator();
    // The handle must be the frame's, not this window's, for the command to take that route.
    return pFrame != nullptr && hAccel != nullptr && ::TranslateAccelerator(pFrame->m_hWnd, hAccel, pMsg);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CFrameWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // A child being destroyed leaves menu and title to PostNcDestroy, which runs once it is gone.
    if (pFrame == nullptr || m_bDestroying)
        return;
    // Going from child A to B, A is told that B takes over and skips this, then B installs its
    // menu. Skipping it in A avoids a flash of the default menu.
    if (bActivate || pActivateWnd == nullptr)
        OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (CView* pView = GetActiveView())
        pView->OnActivateView(bActivate, pView, pView);
    // The activated child writes the title at once. The deactivated one only requests a later
    // update, since the switch may still be in progress.
    if (bActivate)
        OnUpdateFrameTitle(TRUE);
    else
        pFrame->DelayUpdateFrameTitle();
}

// Maximising or restoring the active child changes who shows its name in the
// main title: the MDI frame itself ("App - [Document]"), or our title.
void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // Resizing a child in the background does not affect the main title, and the active one is
    // tested by asking the client.
    if (pFrame != nullptr && !m_bDestroying && pFrame->MDIGetActive() == this)
        pFrame->OnUpdateFrameTitle(TRUE);
}

// Once the child is gone the frame shows the menu and title of whatever is
// active now (another child, or none).
void CMDIChildWnd::PostNcDestroy()
{
    // Copied to a local first because the base call may delete this object; no member may be
    // touched after it.
    CMDIFrameWnd* pFrame = m_pMDIFrame;
    CFrameWnd::PostNcDestroy();
    // When the whole application is closing the frame is itself being destroyed, and its menu and
    // title must be left alone.
    if (pFrame == nullptr || pFrame->m_bDestroying || !::IsWindow(pFrame->m_hWnd))
        return;
    pFrame->OnUpdateFrameMenu(nullptr);
    pFrame->OnUpdateFrameTitle(TRUE);
}
