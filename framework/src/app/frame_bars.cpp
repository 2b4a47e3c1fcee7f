// CControlBar, CToolBar and CStatusBar over the common controls, with the
// update-UI objects that set their buttons and panes at idle time.
#include <afxwin.h>
#include <afxext.h>

// Wraps the toolbar and status bar controls as child windows that a frame lays out and refreshes.
// CreateBar separates bar styles from window styles, creates the control and registers it with the
// frame, which later asks CalcFixedLayout for its size. At idle time OnIdleUpdateCmdUI finds a
// target frame and calls OnUpdateCmdUI, which walks the items and lets command handlers change
// each one through a small CCmdUI subclass. Toolbar state lives in the control itself, while the
// status bar keeps its panes in m_panes and copies them to the control.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
END_MESSAGE_MAP()

namespace {

// The toolbar resource (type 241): WORD version (1), width, height, count,
// then count command ids with 0 for a separator.
const LPCTSTR kRtToolbar = MAKEINTRESOURCE(241);

// Sets a toolbar button's state from an update handler.
class CToolCmdUI : public CCmdUI {
public:
    // m_bEnableChanged records that a handler has decided the state, so that DoUpdate does not
    // grey the button for want of one.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CToolBar* pBar = static_cast<CToolBar*>(m_pOther);
        const UINT nOld = pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        UINT nNew = bOn ? (nOld & ~TBBS_DISABLED) : (nOld | TBBS_DISABLED);
        // A button disabled while held down would otherwise go on looking pressed.
        if (!bOn)
            nNew &= ~TBBS_PRESSED;
        // Handlers run at idle time again and again, so the control is touched only on a real
        // change. This avoids needless repainting.
        if (nNew != nOld)
            pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        CToolBar* pBar = static_cast<CToolBar*>(m_pOther);
        const UINT nOld = pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // Clears the old check bits first, since checked and indeterminate exclude each other.
        // TBBS_CHECKBOX is added even for 0, so a button turns into a check button the first time
        // a handler calls this.
        UINT nNew = (nOld & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
        if (nCheck == 1)
            nNew |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNew |= TBBS_INDETERMINATE;
        if (nNew != nOld)
            pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Does nothing, so a handler that also sets a menu item's text can serve a toolbar button.
    void SetText(LPCTSTR) override {}
};

// Sets a status-bar indicator pane from an update handler.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        const UINT nOld = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        // Disabling hides the pane's text, as ShowPaneText then sends an empty string. This is how
        // an indicator goes on and off.
        const UINT nNew = bOn ? (nOld & ~SBPS_DISABLED) : (nOld | SBPS_DISABLED);
        if (nNew != nOld)
            pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
        const UINT nOld = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        // A checked pane is drawn raised, since a pane has no check mark. Any nonzero value counts
        // as checked.
        const UINT nNew = nCheck ? (nOld | SBPS_POPOUT) : (nOld & ~SBPS_POPOUT);
        if (nNew != nOld)
            pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR lpszText) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

// Height of a line of text in the bar's font.
int TextHeight(HWND hWnd)
{
    HDC hdc = ::GetDC(hWnd);
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
    // A fresh DC does not carry the window's font, so measuring without this would give the wrong
    // size. WM_GETFONT returns null for a control using the system font, and the default GUI font
    // is measured then.
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != nullptr ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm = {};
    ::GetTextMetrics(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hWnd, hdc);
    return tm.tmHeight;
}

// Measures one line in the bar's font, in pixels and without padding; UpdateParts adds that.
int TextWidth(HWND hWnd, const CString& str)
{
    HDC hdc = ::GetDC(hWnd);
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != nullptr ? hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32(hdc, str.GetString(), str.GetLength(), &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hWnd, hdc);
    return size.cx;
}

} // namespace

// ---------------------------------------------------------------------------
// CControlBar
// ---------------------------------------------------------------------------
CControlBar::~CControlBar()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Creates the window at zero size, because the frame sets the size from CalcFixedLayout. Fails if
// the parent has no live window. A parent that is not a frame is allowed, but m_pDockSite then
// stays as it was.
BOOL CControlBar::CreateBar(LPCTSTR lpszClass, DWORD dwCtrlStyle, DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    if (pParentWnd == nullptr || !::IsWindow(pParentWnd->m_hWnd))
        return FALSE;
    // The CBRS_* bits overlap the control's own style bits: keep them apart.
    m_dwStyle = dwStyle & CBRS_ALL;
    // WS_CHILD is added here, so callers need not pass it. CBRS bits that matter to the control
    // must be translated by the caller first, as CToolBar::CreateEx does for tooltips.
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD;
    if (!CreateEx(0, lpszClass, nullptr, dwWndStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    // Registered after the window exists, so a failed creation leaves no entry in the frame.
    if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
        m_pDockSite = pFrame;
        pFrame->AddControlBar(this);
    }
    return TRUE;
}

void CControlBar::PostNcDestroy()
{
    // A bar with m_bAutoDelete set must have been allocated with new, and nothing may use it after
    // this call.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::OnDestroy()
{
    // The frame must forget the bar before its window is gone, or a later layout would reach a
    // dead window.
    if (m_pDockSite != nullptr)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    CRect rc;
    GetWindowRect(&rc);
    // When stretched, the width is a very large number instead of a measured one. The height is
    // the window's current height.
    return CSize(bStretch ? 32767 : rc.Width(), rc.Height());
}

// Idle time: a shown bar sets its items from the handlers its frame reaches.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Tests the bar's own style bit, so a hidden bar costs no handler calls.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // The owner comes first, so a bar can send its updates to a frame other than the one that
    // holds it. If the owner is not a frame, the dock site is used, then the parent frame.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
    if (pTarget == nullptr)
        pTarget = m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
    if (pTarget != nullptr)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

// ---------------------------------------------------------------------------
// CToolBar
// ---------------------------------------------------------------------------
CToolBar::~CToolBar()
{
    // The window goes first because the control still draws from the image bitmap, which is
    // deleted next.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hbmImageWell != nullptr)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The empty rectangle is a placeholder, as CreateEx ignores that argument.
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    // The frame places the bar; the control must not move or size itself.
    DWORD dwCtrl = dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // Translated here because CreateBar strips the CBRS bits from the window style.
    if (dwStyle & CBRS_TOOLTIPS)
        dwCtrl |= TBSTYLE_TOOLTIPS;
    if (!CreateBar(TOOLBARCLASSNAME, dwCtrl, dwStyle, pParentWnd, nID))
        return FALSE;
    // The control needs the size of TBBUTTON before any button or bitmap is added, so this comes
    // first.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

// Without a window the sizes are only stored, and CreateEx sends them once the control exists.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == nullptr)
        return;
    // The control takes the image size only before bitmaps are added, so LoadToolBar calls this
    // ahead of LoadBitmap.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
    if (m_pDockSite != nullptr)
        m_pDockSite->DelayRecalcLayout();
}

// Reads sizes and command ids from the toolbar resource, then loads the bitmap of the same name.
// The sizes must be set first, because SetBitmap counts images by their width. A failure in a
// later step leaves the earlier changes in place.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    if (m_hWnd == nullptr || lpszResourceName == nullptr)
        return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, kRtToolbar);
    if (hRsrc == nullptr)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const WORD* pData = hGlobal != nullptr ? static_cast<const WORD*>(::LockResource(hGlobal)) : nullptr;
    const DWORD cbData = ::SizeofResource(hInst, hRsrc);
    // A resource shorter than its header or its item count says is refused.
    if (pData == nullptr || cbData < 4 * sizeof(WORD) || pData[0] != 1)
        return FALSE;
    const WORD wWidth = pData[1], wHeight = pData[2], wCount = pData[3];
    // With three items the resource must hold at least 4 + 3 words, or 14 bytes. This has to pass
    // before the ids are copied below.
    if (cbData < (4u + wCount) * sizeof(WORD) || wWidth == 0 || wHeight == 0)
        return FALSE;
    // Widens the 16-bit ids to the UINT array that SetButtons takes.
    std::vector<UINT> ids(pData + 4, pData + 4 + wCount);
    // Leaves room for the button's edges: 16 by 15 images give 23 by 22 buttons.
    SetSizes(CSize(wWidth + 7, wHeight + 7), CSize(wWidth, wHeight));
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    return LoadBitmap(lpszResourceName);
}

// The images are mapped to the system's colours: black, dark grey, light grey
// and white become button text, shadow, face and highlight.
BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HBITMAP hbm = ::CreateMappedBitmap(AfxGetResourceHandle(), reinterpret_cast<INT_PTR>(lpszResourceName), 0,
                                       nullptr, 0);
    if (hbm == nullptr)
        return FALSE;
    // SetBitmap takes ownership only on success, so a refused bitmap is deleted here.
    if (!SetBitmap(hbm)) {
        ::DeleteObject(hbm);
        return FALSE;
    }
    return TRUE;
}

// On success the bar owns the bitmap and deletes it in its destructor or when it is replaced. On
// failure the caller keeps it and the old images stay.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (m_hWnd == nullptr || hbmImageWell == nullptr)
        return FALSE;
    BITMAP bm = {};
    ::GetObject(hbmImageWell, sizeof(bm), &bm);
    // The bitmap is one row of images: 48 pixels at an image width of 16 make three. The test
    // avoids dividing by zero.
    const int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    if (m_hbmImageWell == nullptr) {
        TBADDBITMAP tbab = {nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        if (SendMessage(TB_ADDBITMAP, nImages, reinterpret_cast<LPARAM>(&tbab)) == -1)
            return FALSE;
    } else {
        // The old bitmap is swapped inside the control, so existing button image indexes stay
        // valid, and it can be deleted only after the swap succeeds.
        TBREPLACEBITMAP tbrb = {nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                                reinterpret_cast<UINT_PTR>(hbmImageWell), nImages};
        if (!SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&tbrb)))
            return FALSE;
        ::DeleteObject(m_hbmImageWell);
    }
    m_hbmImageWell = hbmImageWell;
    Invalidate();
    return TRUE;
}

// Buttons take the images in order; ID_SEPARATOR makes a separator. A null
// array gives nIDCount separators, to be set up with SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == nullptr || nIDCount < 0)
        return FALSE;
    // Deletes the first button until the control reports that none is left.
    while (SendMessage(TB_DELETEBUTTON, 0, 0))
        ;
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b = TBBUTTON{};
        if (lpIDArray != nullptr && lpIDArray[i] != ID_SEPARATOR) {
            // The image index moves only for real buttons. The ids {A, ID_SEPARATOR, B} give A
            // image 0 and B image 1.
            b.iBitmap = iImage++;
            b.idCommand = static_cast<int>(lpIDArray[i]);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = TBSTYLE_BUTTON;
        } else {
            b.fsStyle = TBSTYLE_SEP;
        }
    }
    // An empty set is valid and skips the message, since there is no array to send.
    if (nIDCount > 0 &&
        !SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    if (m_pDockSite != nullptr)
        m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

int CToolBar::GetCount() const
{
    return m_hWnd != nullptr ? static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0)) : 0;
}

// The output is zeroed before any check, so callers may read it even after a failure.
// GetButtonInfo depends on this.
BOOL CToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON{};
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    return SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton)) != 0;
}

// Looking for ID_SEPARATOR finds the first separator, because GetItemID gives that id for
// separators.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i)
        if (GetItemID(i) == nIDFind)
            return i;
    return -1;
}

// A bad index also gives ID_SEPARATOR, so the result alone does not tell the two apart.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b) || (b.fsStyle & TBSTYLE_SEP))
        return ID_SEPARATOR;
    return static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // A button the control gives no rectangle for, such as a hidden one, yields an empty
    // rectangle.
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= GetCount() ||
        !SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

// Packs the control's style in the low word and its state in the high word, with the enabled bit
// inverted so that zero means a plain enabled button. A plain button with state TBSTATE_ENABLED
// gives 0; with state 0 it gives TBBS_DISABLED.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return 0;
    return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    // TBIF_BYINDEX makes the control read wParam as an index; without it the value would be taken
    // for a command id.
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    // Undoes the inversion made by GetButtonStyle, so a value read there can be changed and
    // written back.
    info.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    if (info.fsStyle == b.fsStyle && info.fsState == b.fsState)
        return;
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b;
    // The result is not checked: a bad index leaves zeros, which read as command 0, a disabled
    // state and image 0.
    GetButton(nIndex, &b);
    nID = (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
    iImage = b.iBitmap;
}

// Replaces command, style, state and image together, so a caller changing one value should read
// the others with GetButtonInfo first.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE | TBIF_BYINDEX;
    info.idCommand = static_cast<int>(nID);
    info.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    info.fsState = static_cast<BYTE>(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    info.iImage = iImage;
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

// A nonzero m_cyHeight fixes the height. Otherwise it is the first button's bottom plus 2, so a
// bottom of 24 gives 26. An empty bar uses the button height plus 4, which keeps it from
// collapsing.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    int cy = m_cyHeight;
    int cx = 0;
    const int nCount = GetCount();
    if (nCount > 0) {
        CRect rcLast;
        GetItemRect(nCount - 1, &rcLast);
        cx = rcLast.right;
        if (cy == 0) {
            CRect rcFirst;
            GetItemRect(0, &rcFirst);
            cy = rcFirst.bottom + 2;
        }
    }
    if (cy == 0)
        cy = m_sizeButton.cy + 4;
    return CSize(bStretch ? 32767 : cx, cy);
}

// Buttons whose command has no handler are greyed (bDisableIfNoHndler).
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // The loop counts in state.m_nIndex itself, because CToolCmdUI uses that field to find the
    // button to change.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        TBBUTTON b;
        if (!GetButton(static_cast<int>(state.m_nIndex), &b) || (b.fsStyle & TBSTYLE_SEP) ||
            (b.fsState & TBSTATE_HIDDEN))
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------
// CStatusBar
// ---------------------------------------------------------------------------
BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    DWORD dwCtrl = dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // The size grip is added only if the parent can be resized. The parent is checked here because
    // GetStyle needs a live window; CreateBar does the refusing.
    if (pParentWnd != nullptr && ::IsWindow(pParentWnd->m_hWnd) && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwCtrl |= SBARS_SIZEGRIP;
    return CreateBar(STATUSCLASSNAME, dwCtrl, dwStyle, pParentWnd, nID);
}

// Rebuilds all panes. Each indicator shows its string resource and is as wide as that text. A
// missing string makes the result FALSE, but the pane is still added with no text. A null array
// gives separators only.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The control holds at most 256 parts.
    if (m_hWnd == nullptr || nIDCount < 0 || nIDCount > 256)
        return FALSE;
    BOOL bResult = TRUE;
    m_panes.clear();
    bool bStretchGiven = false;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane = {lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
        if (pane.nID == ID_SEPARATOR) {
            // The first separator is the message pane: it takes what is left.
            if (!bStretchGiven) {
                // Later separators keep the normal style and zero width, so there is at most one
                // stretchy pane from here.
                pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
                bStretchGiven = true;
            }
        } else {
            if (!pane.strText.LoadString(pane.nID))
                bResult = FALSE;
            pane.cxWidth = TextWidth(m_hWnd, pane.strText);
        }
        m_panes.push_back(pane);
    }
    // The parts must exist in the control before text can be put in them.
    UpdateParts();
    for (int i = 0; i < nIDCount; ++i)
        ShowPaneText(i);
    return bResult;
}

// Part edges from the pane widths; the stretchy pane gets the remainder.
void CStatusBar::UpdateParts()
{
    if (m_hWnd == nullptr)
        return;
    if (m_panes.empty()) {
        // An edge of -1 means the part runs to the right end of the bar, giving one full-width
        // part.
        int nEdge = -1;
        SendMessage(SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&nEdge));
        return;
    }
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // Room added to each fixed pane for the control's borders, the gap between parts and a small
    // margin. Borders of {0, 2, 2} give 8.
    const int nPad = 2 * borders[0] + borders[2] + 6;
    CRect rc;
    GetClientRect(&rc);
    int nFixed = 0;
    for (const Pane& pane : m_panes)
        if (!(pane.nStyle & SBPS_STRETCH))
            nFixed += pane.cxWidth + nPad;
    if (GetStyle() & SBARS_SIZEGRIP)
        nFixed += ::GetSystemMetrics(SM_CXVSCROLL);
    // In a bar 600 wide with no grip, fixed panes of 40 and 30 and a padding of 8, nFixed is 48 +
    // 38 = 86 and the stretchy pane gets 514. The edges are 514, 562 and 600. In a bar too narrow
    // for the fixed panes it gets 0.
    const int nStretch = rc.Width() - nFixed > 0 ? rc.Width() - nFixed : 0;
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        x += (pane.nStyle & SBPS_STRETCH) ? nStretch : pane.cxWidth + nPad;
        edges.push_back(x);
    }
    // The last pane runs to the end of the bar, so no rounding or grip space is left uncovered.
    edges.back() = -1;
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

// The index is not checked, so callers must pass one that exists in m_panes.
void CStatusBar::ShowPaneText(int nIndex)
{
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    // These pane style bits are the control's own drawing flags, which SB_SETTEXT expects combined
    // with the part index. A style change therefore needs the text sent again.
    const UINT nDraw = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    // A disabled pane shows nothing but keeps strText, so enabling it brings the text back.
    LPCTSTR lpszText = (pane.nStyle & SBPS_DISABLED) ? "" : pane.strText.GetString();
    ::SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(nIndex) | nDraw, reinterpret_cast<LPARAM>(lpszText));
}

// Searching for ID_SEPARATOR finds the first separator, which OnSetText uses as the message pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return ID_SEPARATOR;
    return m_panes[static_cast<size_t>(nIndex)].nID;
}

// The control does not check part indexes itself: every call here does.
bool CStatusBar::IsPart(int nIndex) const
{
    // Asks the control and not m_panes, because the control has one part even when no indicators
    // are set.
    return m_hWnd != nullptr && nIndex >= 0 && nIndex < static_cast<int>(SendMessage(SB_GETPARTS, 0, 0));
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!IsPart(nIndex) ||
        !SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

// What the pane shows, read back from the control.
CString CStatusBar::GetPaneText(int nIndex) const
{
    CString str;
    if (!IsPart(nIndex))
        return str;
    // The low word is the length; the high word holds the drawing type and must be left out.
    const int nLength = LOWORD(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nIndex), 0));
    if (nLength > 0) {
        std::vector<char> buffer(static_cast<size_t>(nLength) + 1, '\0');
        SendMessage(SB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buffer.data()));
        buffer[static_cast<size_t>(nLength)] = '\0';
        str = buffer.data();
    }
    return str;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (m_hWnd == nullptr || nIndex < 0)
        return FALSE;
    if (m_panes.empty() && nIndex == 0) {
        // No indicators set: the control's single part is the message pane.
        return ::SendMessage(m_hWnd, SB_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszNewText != nullptr ? lpszNewText : "")) != 0;
    }
    if (nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString strNew = lpszNewText != nullptr ? lpszNewText : "";
    // The stored text alone is not enough: a disabled pane shows an empty string, and the
    // control's text may differ from m_panes. Skipping a true repeat avoids flicker at idle time.
    if (pane.strText == strNew && GetPaneText(nIndex) == strNew)
        return TRUE;
    pane.strText = strNew;
    ShowPaneText(nIndex);
    // Paints at once, so the text appears even if the caller stays busy and does not return to the
    // message loop.
    if (bUpdate)
        UpdateWindow();
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = ID_SEPARATOR;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxWidth;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    // A negative width would pull this pane's edge and those after it to the left.
    pane.cxWidth = cxWidth < 0 ? 0 : cxWidth;
    UpdateParts();
    ShowPaneText(nIndex);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return m_panes[static_cast<size_t>(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // Returning on an equal style spares a new layout of the parts at each idle update.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].nStyle == nStyle)
        return;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    UpdateParts();
    ShowPaneText(nIndex);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // Text height plus the top and bottom borders and 6 pixels of margin: a 13-pixel font with
    // borders of 2 gives 23.
    const int cy = TextHeight(m_hWnd) + 2 * borders[1] + 6;
    CRect rc;
    GetWindowRect(&rc);
    return CSize(bStretch ? 32767 : rc.Width(), cy);
}

// Indicator panes only; they are not commands, so none is greyed for want of
// a handler.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Separators, the message pane among them, have no command and are left out.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
}

// The control repaints only what a resize uncovers, while the parts' edges
// move: the whole bar is painted again.
void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    UpdateParts();
    Invalidate();
}

// SetWindowText on the bar sets the message pane.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int nPane = CommandToIndex(ID_SEPARATOR);
    // With no separator pane the control handles the message itself, which also covers a bar whose
    // indicators are not set yet.
    if (nPane < 0)
        return Default();
    return SetPaneText(nPane, reinterpret_cast<LPCTSTR>(lParam));
}
