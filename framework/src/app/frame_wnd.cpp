// CFrameWnd: creation from resources, the active view, command routing,
// control-bar layout, menu updates, menu prompts and the title.
#include <afxwin.h>
#include <afxext.h>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

namespace {

// The first '\n' field of a resource string: a frame's title, a command's prompt.
CString FirstField(const CString& s)
{
    const int n = s.Find('\n');
    return n < 0 ? s : s.Left(n);
}

bool HasStyle(const CWnd* pWnd, DWORD dwStyle)
{
    return pWnd != nullptr && ::IsWindow(pWnd->m_hWnd) && (pWnd->GetStyle() & dwStyle) == dwStyle;
}

} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource))
        m_strTitle = FirstField(strFull);

    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                            hIcon != nullptr ? hIcon : ::LoadIcon(nullptr, IDI_APPLICATION));
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
                pContext))
        return FALSE;   // the frame has deleted itself

    m_hAccelTable = ::LoadAccelerators(hInst, MAKEINTRESOURCE(nIDResource));
    // A frame made without a context has no view that would get its initial update later.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        hMenu = ::LoadMenu(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == nullptr) {
            PostNcDestroy();
            return FALSE;
        }
    }
    if (lpszWindowName != nullptr)
        m_strTitle = lpszWindowName;
    m_hMenuDefault = hMenu;
    m_pCreateContext = pContext;

    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT)
        x = y = cx = cy = CW_USEDEFAULT;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(),
                  hMenu, pContext)) {
        // The window (if it came into being) took the menu with it, and the
        // object is gone; only a menu that was never attached is left.
        if (hMenu != nullptr && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_pCreateContext = nullptr;
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                                           ::LoadIcon(nullptr, IDI_APPLICATION));
    // A single-document frame names the document first: "Document - Application".
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return cs.lpszClass != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    CCreateContext* pContext = m_pCreateContext;
    m_pCreateContext = nullptr;
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return TRUE;
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = dynamic_cast<CWnd*>(pObject);
    if (pView == nullptr) {
        delete pObject;
        return nullptr;
    }
    // A view that fails to create has deleted itself in PostNcDestroy.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    // The view draws the sunken edge; the frame around it does not need one.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

// ---------------------------------------------------------------------------
// Active view, document and frame
// ---------------------------------------------------------------------------
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = nullptr;
    if (pViewOld != nullptr && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = GetActiveView();
    if (pView == nullptr) {
        pView = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
        if (pView != nullptr)
            SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != nullptr)
            pView->OnActivateFrame(WA_INACTIVE, this);
        // The first frame of an application without a main window yet is
        // shown the way the application was started.
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd == nullptr && GetParent() == nullptr) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView != nullptr)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!(GetStyle() & WS_VISIBLE))
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    if (GetParent() == nullptr)
        BringWindowToTop();
}

// ---------------------------------------------------------------------------
// Command routing: the active view (and through it the document and its
// template), then the frame itself, then the application.
// ---------------------------------------------------------------------------
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView* pView = GetActiveView())
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    HACCEL hAccel = GetDefaultAccelerator();
    return hAccel != nullptr && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
}

// ---------------------------------------------------------------------------
// Control bars and layout
// ---------------------------------------------------------------------------
void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    for (CControlBar* p : m_listControlBars)
        if (p == pBar)
            return;
    m_listControlBars.push_back(pBar);
    DelayRecalcLayout();
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    for (auto it = m_listControlBars.begin(); it != m_listControlBars.end(); ++it)
        if (*it == pBar) {
            m_listControlBars.erase(it);
            DelayRecalcLayout();
            return;
        }
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (pBar == nullptr)
        return;
    DWORD dwSide = 0;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: dwSide = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: dwSide = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: dwSide = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: dwSide = CBRS_ALIGN_RIGHT; break;
    default: {
        // No side given: the first side both the bar and the frame allow,
        // top first, so a toolbar sits below the menu.
        const DWORD dwAllowed = pBar->m_dwDockStyle & m_dwDockStyle;
        for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
            if (dwAllowed & side) {
                dwSide = side;
                break;
            }
    }
    }
    if (dwSide != 0)
        pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | dwSide;
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr || !::IsWindow(pBar->m_hWnd))
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* pBar : m_listControlBars)
        if (::IsWindow(pBar->m_hWnd) && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    return nullptr;
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    if (pBar == nullptr)
        return FALSE;
    ShowControlBar(pBar, !HasStyle(pBar, WS_VISIBLE), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == nullptr) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(HasStyle(pBar, WS_VISIBLE) ? 1 : 0);
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    m_nIdleFlags |= idleLayout;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !::IsWindow(m_hWnd))
        return;
    m_bInRecalcLayout = TRUE;
    m_nIdleFlags &= ~idleLayout;

    // Bars take their edge in list order; the pane (view or MDI client) gets
    // what is left. A bar's WS_VISIBLE style counts, not whether the frame shows.
    CRect rc;
    GetClientRect(&rc);
    for (CControlBar* pBar : m_listControlBars) {
        if (!HasStyle(pBar, WS_VISIBLE))
            continue;
        const DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        const BOOL bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0 || dwAlign == 0;
        const CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        CRect rcBar = rc;
        if (dwAlign & CBRS_ALIGN_BOTTOM) {
            rcBar.top = rc.bottom - size.cy;
            rc.bottom = rcBar.top;
        } else if (dwAlign & CBRS_ALIGN_LEFT) {
            rcBar.right = rc.left + size.cx;
            rc.left = rcBar.right;
        } else if (dwAlign & CBRS_ALIGN_RIGHT) {
            rcBar.left = rc.right - size.cx;
            rc.right = rcBar.left;
        } else {
            rcBar.bottom = rc.top + size.cy;
            rc.top = rcBar.bottom;
        }
        pBar->SetWindowPos(nullptr, rcBar.left, rcBar.top, rcBar.Width(), rcBar.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(hPane, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

// ---------------------------------------------------------------------------
// Title and menu
// ---------------------------------------------------------------------------
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc != nullptr)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString strTitle = m_strTitle;
    if (lpszDocName != nullptr && *lpszDocName != '\0') {
        CString strDoc = lpszDocName;
        if (m_nWindow > 0)
            strDoc.AppendFormat(":%d", m_nWindow);
        if (GetStyle() & FWS_PREFIXTITLE)
            strTitle = strDoc + " - " + m_strTitle;
        else
            strTitle = m_strTitle + " - " + strDoc;
    }
    CString strOld;
    GetWindowText(strOld);
    if (strOld != strTitle)
        SetWindowText(strTitle);
}

void CFrameWnd::DelayUpdateFrameTitle()
{
    m_nIdleFlags |= idleTitle;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (GetStyle() & WS_CHILD)
        return;
    HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
    if (hMenu != nullptr && ::GetMenu(m_hWnd) != hMenu) {
        ::SetMenu(m_hWnd, hMenu);
        DrawMenuBar();
    }
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt)
{
    m_hMenuAlt = hMenuAlt;
    m_nIdleFlags |= idleMenu;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    const UINT nFlags = m_nIdleFlags;
    m_nIdleFlags = 0;
    if (nFlags & idleMenu)
        OnUpdateFrameMenu(m_hMenuAlt);
    if (nFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (nFlags & idleLayout)
        RecalcLayout();
    return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int nVirtKey;
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS: nVirtKey = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: nVirtKey = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: nVirtKey = VK_SCROLL; break;
    case ID_INDICATOR_KANA: nVirtKey = VK_KANA; break;
    default: pCmdUI->ContinueRouting(); return;
    }
    pCmdUI->Enable(::GetKeyState(nVirtKey) & 1);
}

// Every item of the popup asks its update handler; items whose command has no
// handler are greyed when m_bAutoMenuEnable is set. Separators and system
// commands are left alone; a handler may replace its item by several (the
// recent-file list does).
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    AfxUpdateMenuItems(pPopupMenu, this, m_bAutoMenuEnable);
}

// ---------------------------------------------------------------------------
// Message bar: the highlighted menu item's prompt, "Ready" otherwise
// ---------------------------------------------------------------------------
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        // The menu closed: back to the idle message at once.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        ShowMessageString(m_nIDTracking);
        return;
    }
    if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
        // An item of the menu bar itself after Escape closed its popup: no
        // popup is open whose idle time would take the last prompt away.
        if (hSysMenu != nullptr && hSysMenu == ::GetMenu(m_hWnd) && m_nIDLastMessage != 0)
            ShowMessageString(0);
    } else if (nItemID >= AFX_IDM_FIRST_MDICHILD)
        m_nIDTracking = AFX_IDS_MDICHILD;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        m_nIDTracking = AFX_IDS_SCFIRST + ((nItemID - 0xF000) >> 4);
    else
        m_nIDTracking = nItemID;
}

// The prompt changes when the menu loop goes idle, not on every highlight.
void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy != MSGF_MENU)
        return;
    // No menu window: Escape closed the popup and left the menu bar selected,
    // where no item has a prompt.
    if (pWho == nullptr)
        m_nIDTracking = 0;
    if (m_nIDTracking == m_nIDLastMessage)
        return;
    ShowMessageString(m_nIDTracking);
}

void CFrameWnd::ShowMessageString(UINT nID)
{
    CFrameWnd* pFrame = this;
    if (GetStyle() & WS_CHILD)
        if (CFrameWnd* pTop = GetTopLevelFrame())
            pFrame = pTop;
    pFrame->SendMessage(WM_SETMESSAGESTRING, nID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT nIDLast = m_nIDLastMessage;
    if (CWnd* pBar = GetMessageBar()) {
        CString str;
        if (lParam != 0)
            str = reinterpret_cast<LPCTSTR>(lParam);
        else if (wParam != 0)
            GetMessageString(static_cast<UINT>(wParam), str);
        if (CStatusBar* pStatus = dynamic_cast<CStatusBar*>(pBar)) {
            const int nPane = pStatus->CommandToIndex(ID_SEPARATOR);
            pStatus->SetPaneText(nPane < 0 ? 0 : nPane, str);
        } else {
            pBar->SetWindowText(str);
        }
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    return OnSetMessageString(wParam, lParam);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString str;
    if (str.LoadString(nID))
        rMessage = FirstField(str);
    else if (nID == AFX_IDS_IDLEMESSAGE)
        rMessage = "Ready";
    else
        rMessage.Empty();
}

CWnd* CFrameWnd::GetMessageBar()
{
    if (HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR))
        return CWnd::FromHandle(hBar);
    if (GetStyle() & WS_CHILD)
        if (CFrameWnd* pFrame = GetParentFrame())
            return pFrame->GetMessageBar();
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID);
}

// ---------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------
void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != nullptr && ::IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE || bMinimized)
        return;
    CView* pView = GetActiveView();
    if (pView == nullptr)
        if (CFrameWnd* pActive = GetActiveFrame())
            pView = pActive->GetActiveView();
    if (pView != nullptr)
        pView->OnActivateFrame(nState, this);
}

// Closing the main frame asks every modified document (through the
// application) before anything closes; another frame asks its document, and
// the last frame of a document closes the document, which destroys the frame.
// Documents that are not modified never ask.
void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (pApp->m_pMainWnd == nullptr)
            return;   // closing the documents took the main window with them
        DestroyWindow();
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr && !pDoc->CanCloseFrame(this))
        return;
    if (pDoc != nullptr && pDoc->m_bAutoDelete) {
        bool bOtherFrame = false;
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos != nullptr) {
            CView* pView = pDoc->GetNextView(pos);
            if (pView != nullptr && pView->GetParentFrame() != this) {
                bOtherFrame = true;
                break;
            }
        }
        if (!bOtherFrame) {
            pDoc->OnCloseDocument();
            return;
        }
        pDoc->PreCloseFrame(this);
    }
    DestroyWindow();
}

// Log-off asks the modified documents through the main window; once the
// session really ends the documents close and the application's ExitInstance
// runs (saving the profile), since no WM_QUIT will come.
BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pMainWnd != this)
        return TRUE;
    return pApp->SaveAllModified();
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* pApp = AfxGetApp();
    if (!bEnding || pApp == nullptr || pApp->m_pMainWnd != this)
        return;
    pApp->CloseAllDocuments(TRUE);
    pApp->ExitInstance();
}

void CFrameWnd::OnDestroy()
{
    m_bDestroying = TRUE;
    // Windows destroys the menu a window holds; give back a shared menu first
    // so that only the frame's own one goes.
    if (!(GetStyle() & WS_CHILD) && m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    m_listControlBars.clear();
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // The main window's end ends the application's message loop.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    delete this;
}
