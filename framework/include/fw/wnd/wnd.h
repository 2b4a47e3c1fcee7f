// CWnd: a window object attached to an HWND, with the handle maps, window
// creation and subclassing, message dispatch through message maps, and the
// default handlers. Also AfxRegisterWndClass and the window procedure.
#pragma once
#include <windows.h>
#include "afx.h"
#include "atltypes.h"
#include "fw/wnd/cmdtarget.h"
#include "fw/wnd/gdi.h"
#include "fw/wnd/menu.h"
#include "fw/wnd/msgs.h"

// Ties a C++ object to a window handle and offers the Win32 window functions as members working on
// m_hWnd. The inline members neither check that handle nor keep state of their own, so a window
// has to be created or attached first. Members that yield another window, menu, font or device
// context turn the raw handle into an object through FromHandle, and such a pointer may be a
// temporary one that should not be stored past idle time. Derived classes step in through the
// virtual functions for creation, messages, commands and destruction, and a message nobody takes
// ends at the procedure kept in m_pfnSuper.
class CDataExchange;
class CFrameWnd;

struct CCreateContext;   // frames and views define it

// Registers (once) a window class with these attributes and returns its name;
// the name stays valid for the life of the program.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// Registers a class unless one of that name is registered already.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
// The framework's window procedure; every attached window of ours runs it.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Delivers one message to pWnd as the window procedure does (exceptions caught).
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// The next window created on this thread is attached to pWnd (creation hook).
void AfxHookWindowCreate(CWnd* pWnd);
// Ends a hook that no window consumed; returns FALSE when that happened.
BOOL AfxUnhookWindowCreate();
// The message the window procedure is delivering right now (for Default).
MSG* AfxGetCurrentMessage();

// Flags of RepositionBars.
#define reposDefault  0
// reposNoPosLeftOver uses bit 15, clear of the values 0 to 2, so it can be combined with one of
// them without changing it.
#define reposQuery    1
#define reposExtra    2
#define reposNoPosLeftOver 0x8000

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    // Only stores the handle. The handle maps are not touched, so this does not make the object
    // the permanent one of hWnd; Attach is the way to do that.
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    ~CWnd() override;   // destroys a window still attached
    // The destructor destroys a window still attached, so a copy sharing the handle would take the
    // window away from the other object.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // -- Handle maps ----------------------------------------------------------
    // The permanent object of hWnd, or a temporary one made for it.
    static CWnd* FromHandle(HWND hWnd);
    // The object attached by Create, Attach or SubclassWindow, or nullptr.
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Sends this window's messages through the message map; the previous window
    // procedure becomes what Default and DefWindowProc call.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    HWND GetSafeHwnd() const;   // nullptr also for a null object pointer
    // Lets an object, though not a pointer to one, be passed directly where Win32 expects an HWND.
    operator HWND() const { return m_hWnd; }
    // Handles are compared, not objects: a temporary and a permanent object for the same window
    // are equal, and so are two objects without a window.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // -- Creation and destruction ---------------------------------------------
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    // As in Win32, nIDorHMenu has two uses: for a child window it is the control id cast to HMENU,
    // for other windows it is a menu handle.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // -- Overridables -----------------------------------------------------------
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();   // does nothing; frames and views delete themselves here
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the message was handled and what it answers are separate, because 0 is a valid
    // answer to many messages. The answer therefore goes out through pResult.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL IsFrameWnd() const { return FALSE; }
    // A plain window has no data to exchange; the cast merely marks the parameter as unused.
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // Calls the previous window procedure with the current message.
    LRESULT Default();
    // Gives the message to every child (and, with bDeep, their children);
    // with bOnlyPerm only to windows that have a permanent object.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

    // -- Relatives ------------------------------------------------------------
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    // Keeps the handle and not the pointer, so a temporary object may be passed here and freed
    // later. Passing null clears the stored owner, and the parent counts as the owner again.
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetDlgItem(int nID) const;
    // Yields the raw handle and creates no temporary object. phWnd must point to a variable, which
    // becomes null when there is no such control.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    // GetSafeHwnd turns a null pWnd into a null handle, and the answer is then FALSE.
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id. A result of 0 can mean failure as well as a previous id of 0.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }
    // GetFocus and GetActiveWindow look at the calling thread's message queue, so they find
    // nothing while another thread's window has the focus; GetForegroundWindow is not tied to the
    // thread.
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    // A null class name or window name matches any. Only top-level windows are searched, not their
    // children.
    static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
    {
        return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
    }

    // -- Styles -----------------------------------------------------------------
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE); }
    // The cast to DWORD loses nothing, since window styles are 32 bits wide even where LONG_PTR
    // has 64.
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // The static forms take a bare handle, so a window's style can be changed without making an
    // object for it.
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    // -- Size and position ------------------------------------------------------
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        // Win32 wants a size where the rectangle holds a far corner: left 10, top 20, right 110,
        // bottom 70 becomes position 10, 20 with width 100 and height 50.
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
    }
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                        LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

    // -- State ------------------------------------------------------------------
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // The null rectangle stands for the whole client area. A window must be attached: given a null
    // handle, Win32 invalidates all windows on the desktop instead of one.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    // The defaults invalidate the whole client area, erase it and paint before the call returns.
    // Leave out RDW_UPDATENOW to let the painting wait for the message loop.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
    }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result tells the former state, not success: it is nonzero when the window was disabled
    // before the call.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    // Returns the window that had the focus before, which a caller can use to give it back.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    // Switching redraw on again does not repaint what changed in the meantime, so follow it with
    // Invalidate.
    BOOL SetRedraw(BOOL bRedraw = TRUE) { return ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0) != 0; }

    // -- Text and font ------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    // nMaxCount includes the terminating null: with 5, the text "Report" arrives as "Repo" and the
    // result is 4.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE)
    {
        ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
    }
    // A control that was never given a font answers WM_GETFONT with null, meaning that it draws
    // with the system font.
    CFont* GetFont() const { return CFont::FromHandle((HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
    // bBigIcon is sent as the icon type itself, where 1 is the big icon and 0 the small one, so
    // pass exactly TRUE or FALSE. The previous icon's handle comes back.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)::SendMessage(m_hWnd, WM_SETICON, bBigIcon, (LPARAM)hIcon);
    }

    // -- Messages ---------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    // Returns before the message is handled, so lParam must not point to a local variable of the
    // caller. With a null handle the message goes to the calling thread's queue and to no window.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    // Without a callback the ticks arrive as WM_TIMER messages. Using the id of a running timer of
    // this window replaces that timer.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    // A WM_TIMER already posted to the queue is not taken back, so one more tick may arrive after
    // this call.
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // -- Menus and device contexts ---------------------------------------------
    CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
    // A null pMenu becomes a null handle, which removes the menu bar. The menu that was there
    // before is not destroyed and still needs an owner to do so.
    BOOL SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    // With bRevert TRUE Windows discards the changed system menu, restores the default one and
    // returns a null handle; pass FALSE to get a menu that can be edited.
    CMenu* GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
    // Give the context back through ReleaseDC on the same thread, and before idle time, because
    // the CDC returned here may be a temporary object.
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    // Releases the handle only; the CDC object itself is not deleted here.
    int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }

    // -- Dialog items -----------------------------------------------------------
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
    {
        return (int)::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }
    // The result is 0 both for the text "0" and for text that is no number, and lpTrans tells the
    // two apart. Signed values come back in a UINT: "-5" is returned as 4294967291 and has to be
    // cast to int.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    // bSigned decides how the bits are shown: 4294967291 is written as -5 when it is TRUE and as
    // 4294967291 when it is FALSE.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
    {
        ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
    }
    // The answer is not a plain yes or no: a three-state button can also give BST_INDETERMINATE,
    // which is 2.
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
    }

    // -- Default handlers: each passes the message to Default() ----------------
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The two creation messages refuse in different ways: WM_NCCREATE stops the creation with
    // FALSE, WM_CREATE with -1, while 0 from WM_CREATE means carry on.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    // WM_NCDESTROY is the last message a window gets and comes after its children are gone, so the
    // object can be let go here but not yet in OnDestroy.
    afx_msg void OnNcDestroy();   // detaches the object, then calls PostNcDestroy
    // Minimizing a window reports cx and cy as 0, so layout code in an override has to cope with
    // an empty client area.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    afx_msg void OnMove(int x, int y);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnClose();
    // An override has to validate the update region, as BeginPaint does; otherwise Windows keeps
    // sending WM_PAINT.
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    // Windows uses the low four bits of the command internally, so mask nID before comparing:
    // 0xF012 & 0xFFF0 gives 0xF010, which is SC_MOVE.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // When the menu is asked for from the keyboard, pos is (-1, -1) and the override has to choose
    // a place itself.
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnSysColorChange();
    afx_msg UINT OnGetDlgCode();

    // -- Data ---------------------------------------------------------------------
    // Insert-after positions of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Null while no window is attached. It is public and many members use it unchecked, so change
    // it through Attach and Detach to keep the handle maps in step.
    HWND m_hWnd = nullptr;
    HWND m_hWndOwner = nullptr;   // owner set by SetOwner, else the parent is the owner

protected:
    // The window procedure that was in place before this object subclassed the
    // window; Default and DefWindowProc call it.
    WNDPROC m_pfnSuper = nullptr;
    // Hands out the address of the slot, so that a caller can replace the procedure as well as
    // read it. Being virtual, it lets a derived class keep the procedure somewhere else.
    virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }

    friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
    friend void FwAttachCreatedWindow(CWnd* pWnd, HWND hWnd);
    DECLARE_MESSAGE_MAP()
};
