// CWnd's operations on relatives, styles, geometry and text, bar layout, and
// the default message handlers (each passes its message on with Default()).
#include "afxwin.h"
#include <algorithm>

// ---------------------------------------------------------------------------
// Relatives
// ---------------------------------------------------------------------------
CWnd* CWnd::GetParent() const
{
    // For a top-level popup the system returns the owner here, so climbing with GetParent can
    // cross from a dialog to the window that owns it.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    // A null object gives a null handle, which makes the desktop the new parent. The result is the
    // former parent.
    return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd()));
}

CWnd* CWnd::GetOwner() const
{
    // An owner set in the object takes precedence, and without one the parent stands in.
    return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent();
}

// CFrameWnd derives from CWnd alone, so a frame's CWnd is the frame itself.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // Starts above this window, so a frame gets the frame that encloses it and not itself.
    // GetTopLevelFrame depends on that to move upwards.
    for (CWnd* pParent = GetParent(); pParent != nullptr; pParent = pParent->GetParent())
        if (pParent->IsFrameWnd())
            return reinterpret_cast<CFrameWnd*>(pParent);
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // Unlike in GetParentFrame, this window itself counts when it is a frame.
    const CWnd* pFrame = IsFrameWnd() ? this : reinterpret_cast<CWnd*>(GetParentFrame());
    if (pFrame == nullptr)
        return nullptr;
    // Climbs until no further frame encloses the current one, so from a frame nested in another
    // the outer one is returned.
    while (CFrameWnd* pNext = pFrame->GetParentFrame())
        pFrame = reinterpret_cast<CWnd*>(pNext);
    return reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(pFrame));
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Stops at the first window without WS_CHILD. Owners are not followed, since ::GetParent is
    // asked only for child windows.
    while (::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) {
        HWND hParent = ::GetParent(hWnd);
        if (hParent == nullptr)
            break;
        hWnd = hParent;
    }
    return FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    // Follows owners and not parents. A window that has no owner is its own result.
    for (HWND hOwner; (hOwner = ::GetWindow(hWnd, GW_OWNER)) != nullptr;)
        hWnd = hOwner;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

namespace {
HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // Two passes make a direct child win over a deeper window with the same id. The second pass
    // searches each child's whole subtree before it moves to the next one.
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        // With bOnlyPerm a match without a permanent object is passed over and the search goes on,
        // so a later window with the same id can still be found.
        if (::GetDlgCtrlID(hChild) == nID && (!bOnlyPerm || CWnd::FromHandlePermanent(hChild) != nullptr))
            return hChild;
    }
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        if (HWND hFound = FindDescendant(hChild, nID, bOnlyPerm))
            return hFound;
    }
    return nullptr;
}
}  // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND hFound = FindDescendant(m_hWnd, nID, bOnlyPerm);
    // The permanent lookup avoids making a temporary wrapper. When nothing was found, both calls
    // return null.
    return bOnlyPerm ? FromHandlePermanent(hFound) : FromHandle(hFound);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------
namespace {
BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD dwOld = (DWORD)::GetWindowLongPtr(hWnd, nIndex);
    // Bits are removed first and added second, so a bit named in both ends up set. For example
    // 0x50000000 with 0x10000000 removed and 0x00800000 added gives 0x40800000.
    const DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    // FALSE can simply mean that the style was already as wanted, in which case the window is not
    // touched or redrawn.
    if (dwOld == dwNew)
        return FALSE;
    ::SetWindowLongPtr(hWnd, nIndex, (LONG_PTR)dwNew);
    // Some style changes show only after SetWindowPos, for instance with SWP_FRAMECHANGED in
    // nFlags. The fixed flags keep size, position, order and activation as they are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

// The overloads that take a handle work on windows without an object; the others use this object's
// own window.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A RECT is passed as two points, its top-left and bottom-right corners, hence the count of 2.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// These four carry special values for the insert-after argument of SetWindowPos and no real
// windows. They are not in the permanent map, so their destructor destroys nothing.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // Null and wndTop come to the same, as HWND_TOP is a null handle: the window goes to the top
    // unless SWP_NOZORDER is given.
    HWND hAfter = pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, nFlags);
}

// Grows the client rectangle in place by the borders and caption that the current styles call for,
// so left and top can become negative. No room is added for a menu.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcArea, rcWork = {};
    // The window to centre on is the alternate one if given, else the parent of a child window or
    // the owner of a top-level one.
    HWND hCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd
                   : (GetStyle() & WS_CHILD)  ? ::GetParent(m_hWnd)
                                              : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &rcArea);
        // The area of a child must be in its parent's client coordinates, so another window's
        // screen rectangle is converted.
        if (hCenter != nullptr && hCenter != ::GetParent(m_hWnd)) {
            ::GetWindowRect(hCenter, &rcArea);
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rcArea), 2);
        }
    } else {
        // The size member must be filled in before the call, or GetMonitorInfo fails.
        MONITORINFO mi = {sizeof(mi)};
        HMONITOR hMonitor = ::MonitorFromWindow(hCenter != nullptr ? hCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        ::GetMonitorInfo(hMonitor, &mi);
        rcArea = rcWork = mi.rcWork;
        // A hidden or minimised owner has no useful position on the screen, so the monitor's work
        // area is kept instead.
        if (hCenter != nullptr && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
            ::GetWindowRect(hCenter, &rcArea);
    }
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // Brings a child's rectangle into the same coordinates as rcArea, which SetWindowPos also
    // expects for a child.
    if (GetStyle() & WS_CHILD)
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rc), 2);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // Half of the sum of both edges less the width: an area from 100 to 500 and a width of 200
    // give 200, which leaves 100 on each side.
    int x = (rcArea.left + rcArea.right - cx) / 2;
    int y = (rcArea.top + rcArea.bottom - cy) / 2;
    // A top-level window centred over an owner near the edge still shows its caption.
    if (!(GetStyle() & WS_CHILD)) {
        // The right limit is applied first and the left one last. With a work area from 0 to 1920,
        // a width of 300 and x at 1800, the result is 1620. A window wider than the area ends up
        // at its left edge.
        x = std::max<int>(rcWork.left, std::min<int>(x, rcWork.right - cx));
        y = std::max<int>(rcWork.top, std::min<int>(y, rcWork.bottom - cy));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    // One record goes to each bar in turn by WM_SIZEPARENT. It carries the space that remains, the
    // total size and the batch of pending moves from one bar to the next, so the z-order of the
    // children decides who is served first.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // The mode is compared without the modifier bit, so a query stays a query when
    // reposNoPosLeftOver is set too.
    const bool query = (nFlag & ~reposNoPosLeftOver) == reposQuery;
    // A query leaves hDWP null, which tells the bars to measure without moving. The 8 is a
    // starting capacity that the system can enlarge.
    if (!query)
        layout.hDWP = ::BeginDeferWindowPos(8);
    HWND hLeftOver = nullptr;
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        const UINT nID = ::GetDlgCtrlID(hChild);
        // Tested before the range, so the leftover window is not laid out as a bar even when its
        // id lies between the two limits.
        if (nID == nIDLeftOver)
            hLeftOver = hChild;
        else if (nID >= nIDFirst && nID <= nIDLast)
            ::SendMessage(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (query) {
        // The space that is left, or (bStretch FALSE) the bars' total size.
        if (lpRectParam != nullptr) {
            if (bStretch)
                ::CopyRect(lpRectParam, &layout.rect);
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    if (nIDLeftOver != 0 && hLeftOver != nullptr && !(nFlag & reposNoPosLeftOver)) {
        // Works on a copy so that the margins do not alter the layout record.
        RECT rc = layout.rect;
        // In this mode the parameter holds margins and not a rectangle: a space of 0, 0, 400, 300
        // with margins of 2 becomes 2, 2, 398, 298.
        if ((nFlag & ~reposNoPosLeftOver) == reposExtra && lpRectParam != nullptr) {
            rc.left += lpRectParam->left;
            rc.top += lpRectParam->top;
            rc.right -= lpRectParam->right;
            rc.bottom -= lpRectParam->bottom;
        }
        // DeferWindowPos may return a different handle, or null on failure, so its result replaces
        // the old one and is tested again before the batch ends.
        if (layout.hDWP != nullptr)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, hLeftOver, nullptr, rc.left, rc.top, rc.right - rc.left,
                                           rc.bottom - rc.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

// ---------------------------------------------------------------------------
// Text, messages, data
// ---------------------------------------------------------------------------
void CWnd::GetWindowText(CString& rString) const
{
    // The length leaves out the terminator, hence the 1 added in the next call. It can also exceed
    // the real text length, and ReleaseBuffer then cuts the string at the terminator.
    const int nLength = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(nLength), nLength + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control leaves an empty string and not the caller's old text.
    rString.Empty();
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    if (hItem == nullptr)
        return 0;
    const int nLength = ::GetWindowTextLength(hItem);
    ::GetWindowText(hItem, rString.GetBufferSetLength(nLength), nLength + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // A null caption would make the system show its own default title, so the application's name
    // is used.
    if (lpszCaption == nullptr)
        lpszCaption = FwGetAppHooks().appName;
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CException* e) {
        // Validation failed (the user was told) or a control was missing.
        e->Delete();
    } catch (...) {
        TRACE("Warning: an exception in DoDataExchange\n");
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Default handlers
// ---------------------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Like its neighbours, ignores its arguments and sends on the message being dispatched. An
// override that calls the base with changed values therefore does not change what the old
// procedure sees. Outside of message handling a call would send whatever message is recorded at
// that moment.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
// The value from Default() is dropped here, because OnWndMsg answers this message with TRUE
// itself.
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
// Where the message has an answer, the old procedure's result is passed back and becomes the
// window's reply.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
// The structure is reached through a pointer, so fields changed before this call are seen by the
// old procedure, and fields changed after it have the last word.
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
