// CWnd's core: handle maps, attaching and subclassing, window creation with
// the creation hook, the window procedure and message-map dispatch.
#include "afxwin.h"
#include "fw/wnd/handlemap.h"
#include <set>
#include <string>

// Ties window handles to CWnd objects and turns the messages of those windows into calls of their
// handlers. A creation hook or SubclassWindow enters the object in the permanent map, calls
// PreSubclassWindow and then installs AfxWndProc, keeping the earlier procedure. From there a
// message runs through AfxCallWndProc, WindowProc and OnWndMsg to a message-map handler, and an
// unhandled one goes on to the earlier procedure. The maps, the current message and the object
// awaiting its window sit in one shared state. WM_NCDESTROY undoes the tie, and PostNcDestroy
// comes last because it may delete the object.
void FwAttachCreatedWindow(CWnd* pWnd, HWND hWnd);

namespace {

// Where a subclassed window keeps the procedure it had before, so that its
// messages still reach it after the object let go without unsubclassing.
const char kSuperProcProp[] = "FwSuperWndProc";

// The permanent map holds objects that were attached to their window, at most one per handle. The
// temporary map holds wrappers that FromHandle made for other windows, which live until
// FwDeleteTempWindows. Much of this code asks the permanent map whether an object really stands
// for its window.
struct WindowState {
    FwHandleMap<CWnd, HWND> permanent;
    FwHandleMap<CWnd, HWND> temporary;
    // The message now being handled. Default() sends it on from here, so handlers need not pass
    // their raw parameters along.
    MSG current = {};
    CWnd* pWndInit = nullptr;   // the object the next created window attaches to
    HHOOK hHook = nullptr;
};

// Never destroyed: windows held by static objects may go after every static here.
WindowState& State()
{
    // The first call builds the state, which also makes it usable from constructors of static
    // objects in other files.
    static WindowState* state = new WindowState;
    return *state;
}

// Updates nothing, only records whether an update handler disabled the command.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    // Starts TRUE, so a command without an update handler counts as enabled in OnCommand.
    BOOL m_bEnabled = TRUE;
};

// Replaces the window procedure with ours; returns the previous one (never ours).
WNDPROC InstallWndProc(HWND hWnd)
{
    // SetWindowLongPtr returns the procedure it replaced. Null means that the replacement failed,
    // and callers then leave the window's property alone.
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old == nullptr)
        return nullptr;
    // AfxWndProc was there already, left by an object that let go without unsubclassing. Returning
    // it would make it its own super procedure and recurse without end, so the procedure saved in
    // the property is taken instead.
    if (old == &AfxWndProc)
        old = reinterpret_cast<WNDPROC>(::GetProp(hWnd, kSuperProcProp));
    if (old == nullptr)
        old = &::DefWindowProc;
    ::SetProp(hWnd, kSuperProcProp, reinterpret_cast<HANDLE>(old));
    return old;
}

// Puts the previous procedure back when ours is still the window's.
void RestoreWndProc(HWND hWnd, WNDPROC super)
{
    // An object that has no stored procedure can still be undone through the window's property.
    if (super == nullptr)
        super = reinterpret_cast<WNDPROC>(::GetProp(hWnd, kSuperProcProp));
    // If other code has subclassed the window after us, its procedure is now in front. Writing
    // ours back would cut it out of the chain, so the window is then left as it is and just the
    // property goes.
    if (super != nullptr &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    ::RemoveProp(hWnd, kSuperProcProp);
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    WindowState& state = State();
    if (code != HCBT_CREATEWND || state.pWndInit == nullptr)
        return ::CallNextHookEx(state.hHook, code, wParam, lParam);
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    // The input-method window that the system may create first is not ours.
    char szClass[8] = {};
    if (::GetClassName(hWnd, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "ime") == 0)
        return ::CallNextHookEx(state.hHook, code, wParam, lParam);
    CWnd* pWnd = state.pWndInit;
    state.pWndInit = nullptr;
    try {
        FwAttachCreatedWindow(pWnd, hWnd);
    } catch (CException* e) {
        e->Delete();
        TRACE("Warning: an exception while a window was attached to its object\n");
    } catch (...) {
        TRACE("Warning: an exception while a window was attached to its object\n");
    }
    return ::CallNextHookEx(state.hHook, code, wParam, lParam);
}

// Answer of a message whose handler threw: creation fails, anything else reads 0.
LRESULT FailedResult(UINT nMsg)
{
    // CreateWindowEx takes -1 from WM_CREATE as a refusal, destroys the window and returns null.
    // For WM_NCCREATE the 0 has the same effect, as it reads as FALSE.
    return nMsg == WM_CREATE ? -1 : 0;
}

template <class F>
F As(AFX_PMSG pfn)
{
    // The map stores handlers of different signatures under one pointer type. F must be the
    // handler's real signature, because calling through another one is undefined; nSig tells
    // OnWndMsg which to use.
    return reinterpret_cast<F>(pfn);
}

// ON_REGISTERED_MESSAGE entries carry this in nMessage and the id's address in nSig.
const UINT kRegisteredEntry = 0xC000;

// The entry of a window message in a map chain, the derived class's map first.
const AFX_MSGMAP_ENTRY* FindWindowMessageEntry(const AFX_MSGMAP* pMap, UINT message)
{
    // The search ends at the first match, so a derived class's entry hides its base's entry for
    // the same message.
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == kRegisteredEntry) {
                // A registered id is known only at run time, so the entry holds the address of the
                // variable with the id, and it is read at each lookup. The range test first spares
                // ordinary messages that read.
                if (message >= 0xC000 && *reinterpret_cast<const UINT*>(e->nSig) == message)
                    return e;
            } else if (e->nMessage == message && e->nCode == 0 && e->nID == 0) {
                // The code and id must both be zero, so an entry meant for a particular control or
                // command is not mistaken for a plain message handler.
                return e;
            }
        }
    }
    return nullptr;
}

CWnd* WndFromParam(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
CWnd* WndFromParam(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
// The casts to short keep the sign. On a monitor left of the primary one, a low word of 0xFFF6
// must become -10 and not 65526.
CPoint PointFromParam(LPARAM l) { return CPoint((short)LOWORD(l), (short)HIWORD(l)); }

}  // namespace

void FwAttachCreatedWindow(CWnd* pWnd, HWND hWnd)
{
    // When Attach refuses, the window keeps its own procedure and lives on without an object.
    if (!pWnd->Attach(hWnd))
        return;
    // The object already has its handle here, but messages still go to the old procedure. Messages
    // that an override sends to the window therefore do not reach the object's handlers yet.
    pWnd->PreSubclassWindow();
    *pWnd->GetSuperWndProcAddr() = InstallWndProc(hWnd);
}

void FwDeleteTempWindows()
{
    // Pointers that FromHandle gave out for windows without a permanent object are dead after
    // this, so callers must not store them.
    State().temporary.DeleteAll([](CWnd* p) { p->m_hWnd = nullptr; });
}

MSG* AfxGetCurrentMessage()
{
    // This is the live record and not a copy: a nested message overwrites it and AfxCallWndProc
    // puts it back afterwards.
    return &State().current;
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    WindowState& state = State();
    // One hook serves the whole thread and is set up at the first creation. It stays installed,
    // and a null pWndInit keeps it idle between creations.
    if (state.hHook == nullptr)
        state.hHook = ::SetWindowsHookEx(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
    state.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    WindowState& state = State();
    // Null means that CreationHook took the object, so TRUE says it was offered its window.
    if (state.pWndInit == nullptr)
        return TRUE;
    // The object was not picked up. It must be withdrawn, or the next window created on this
    // thread would be attached to it.
    state.pWndInit = nullptr;
    return FALSE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Temporary objects are ignored on purpose, because their windows are not ours to handle.
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
    // The object let go of the window but our procedure stayed: pass through.
    WNDPROC super = reinterpret_cast<WNDPROC>(::GetProp(hWnd, kSuperProcProp));
    // This is the last message a window gets, so the property is removed now. The procedure was
    // read beforehand because the call below still needs it.
    if (nMsg == WM_NCDESTROY)
        RestoreWndProc(hWnd, super);
    return super != nullptr ? ::CallWindowProc(super, hWnd, nMsg, wParam, lParam)
                            : ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WindowState& state = State();
    const MSG saved = state.current;
    state.current.hwnd = hWnd;
    state.current.message = nMsg;
    state.current.wParam = wParam;
    state.current.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        e->Delete();
        lResult = FailedResult(nMsg);
        TRACE("Warning: uncaught exception in WindowProc (message 0x%04X, returning %ld)\n", nMsg,
              static_cast<long>(lResult));
    } catch (...) {
        lResult = FailedResult(nMsg);
        TRACE("Warning: uncaught exception in WindowProc (message 0x%04X, returning %ld)\n", nMsg,
              static_cast<long>(lResult));
    }
    // A handler that did not reach CWnd::OnNcDestroy leaves the object
    // attached to a dead handle: let go of it here.
    if (nMsg == WM_NCDESTROY) {
        if (CWnd* pStill = state.permanent.Find(hWnd)) {
            RestoreWndProc(hWnd, pStill->m_pfnSuper);
            pStill->m_pfnSuper = nullptr;
            pStill->Detach();
        }
    }
    state.current = saved;
    return lResult;
}

// ---------------------------------------------------------------------------
// Handle maps
// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    // Just the permanent owner destroys its window. Temporary wrappers and constants such as
    // wndTop fail this test and leave the handle alone. Derived parts are gone by now, so messages
    // sent during destruction reach CWnd's own map and virtual functions; a class that needs its
    // handlers then must call DestroyWindow earlier.
    if (m_hWnd != nullptr && State().permanent.Find(m_hWnd) == this) {
        // A copy is needed because OnNcDestroy clears m_hWnd while the window is being destroyed.
        HWND hWnd = m_hWnd;
        ::DestroyWindow(hWnd);
        // Destroyed windows have detached already; one that refused goes unattached.
        if (m_hWnd != nullptr) {
            RestoreWndProc(hWnd, m_pfnSuper);
            Detach();
        }
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    // The permanent object comes first, so a caller gets the real, possibly derived object and not
    // a bare wrapper.
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    // The wrapper belongs to the map and is shared: asking again for the same handle finds it
    // until the temporary objects are deleted.
    return State().temporary.FindOrMake(hWnd, [hWnd] {
        CWnd* p = new (std::nothrow) CWnd;
        if (p != nullptr)
            p->m_hWnd = hWnd;
        return p;
    });
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Makes nothing, so null here means that no object is attached, while FromHandle would still
    // return a wrapper.
    return hWnd == nullptr ? nullptr : State().permanent.Find(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Keeps the pairing one to one: an object holds one window, and a window has one permanent
    // object.
    if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    State().permanent.Add(hWndNew, this);
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    // A temporary wrapper may hold the same handle as a permanent object. Without the comparison,
    // detaching the wrapper would throw the permanent object out of the map.
    if (hWnd != nullptr && State().permanent.Find(hWnd) == this)
        State().permanent.Remove(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    // Same order as in FwAttachCreatedWindow: handle first, then the notification, then the new
    // procedure.
    PreSubclassWindow();
    WNDPROC old = InstallWndProc(hWnd);
    // The procedure could not be replaced, so the attachment is taken back and the object is free
    // for another window.
    if (old == nullptr) {
        Detach();
        return FALSE;
    }
    *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The procedure goes back while m_hWnd is still set. After Detach the handle would no longer
    // be known here.
    RestoreWndProc(m_hWnd, *GetSuperWndProcAddr());
    *GetSuperWndProcAddr() = nullptr;
    return Detach();
}

HWND CWnd::GetSafeHwnd() const
{
    // Code written for the framework calls this through null pointers.
    const CWnd* volatile self = this;
    return self == nullptr ? nullptr : self->m_hWnd;
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // A child window has no menu, so the system takes its id through the menu argument. The
    // rectangle turns into position and size: left 10 and right 110 give x 10 and width 100.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already has a window is refused before anything changes, and PostNcDestroy is
    // not called.
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may rewrite the structure, and creation uses what it leaves there. On
    // refusal PostNcDestroy runs, so an object that frees itself there is not leaked; the caller
    // must then not touch it again.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Armed right before the creation and after PreCreateWindow, so a window created by an
    // override of that function does not use up the waiting object.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // No window was ever attached, so no WM_NCDESTROY will call PostNcDestroy.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // The local handle decides, because the object may have been deleted by PostNcDestroy by now.
    return hWnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without a class name a default one is registered. A background brush given as a system
    // colour index needs the 1 added, so that index 0 does not read as no brush.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return FALSE;
    // Asked before the window goes, because OnNcDestroy takes the object out of the map during the
    // call.
    const bool permanent = FromHandlePermanent(hWnd) == this;
    // A permanent object may be deleted by its PostNcDestroy: touch nothing after.
    BOOL bResult = ::DestroyWindow(hWnd);
    // A temporary object keeps its (now dead) handle: the map still lists it under that handle.
    if (!permanent && State().temporary.Find(hWnd) != this)
        m_hWnd = nullptr;
    return bResult;
}

void CWnd::OnNcDestroy()
{
    HWND hWnd = m_hWnd;
    // The old procedure must see this message while it is still stored, so Default() comes first.
    // Only then are it and the handle given up. PostNcDestroy is last because an override may
    // delete the object, and no member may be touched after it.
    Default();
    RestoreWndProc(hWnd, *GetSuperWndProcAddr());
    *GetSuperWndProcAddr() = nullptr;
    Detach();
    PostNcDestroy();
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Gives the returned names a lasting home. Elements of a set do not move when others are
    // added, so the pointers stay valid, and a repeated name yields the string already stored.
    static std::set<std::string> names;
    char szName[96];
    // The name is built from the instance and the attributes, so equal requests share one class
    // and differing ones get separate classes.
    wsprintfA(szName, "Fw:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle, (void*)hCursor,
              (void*)hbrBackground, (void*)hIcon);
    WNDCLASS wc = {};
    wc.style = nClassStyle;
    // The class itself has the system's procedure. AfxWndProc is put in per window at creation,
    // which makes DefWindowProc the super procedure of such windows.
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = szName;
    if (!AfxRegisterClass(&wc))
        return nullptr;
    return names.insert(szName).first->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASS existing;
    // A class that exists already counts as success, so registering it repeatedly does no harm.
    // Its attributes are not compared with the requested ones.
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

// ---------------------------------------------------------------------------
// Message dispatch
// ---------------------------------------------------------------------------
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means that no handler took the message, and the window's earlier
    // procedure then gives the answer.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control gets its own behaviour through this procedure. An object without one
    // falls back to the system's default.
    WNDPROC super = *GetSuperWndProcAddr();
    if (super != nullptr)
        return ::CallWindowProc(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Uses the parameters as they arrived, so values that a handler changed in its own arguments
    // have no effect here.
    const MSG& msg = State().current;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // The sender is checked here because OnNotify reads the header without a test of its own.
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* lpEntry = FindWindowMessageEntry(GetMessageMap(), message);
        if (lpEntry == nullptr)
            return FALSE;
        const AFX_PMSG pfn = lpEntry->pfn;
        // A registered entry has an address in nSig, so the field cannot name a signature. Such
        // handlers always take both raw parameters and return an LRESULT.
        const UINT_PTR nSig = lpEntry->nMessage == kRegisteredEntry ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
        const UINT lo = LOWORD(lParam), hi = HIWORD(lParam);
        // Each case unpacks wParam and lParam as its signature wants and casts the handler to
        // match. Handlers that return nothing leave the result at 0, except for the sizing case.
        switch (nSig) {
        case AfxSig_lwl:
            lResult = (this->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
            break;
        case AfxSig_vv:
            (this->*As<void (CWnd::*)()>(pfn))();
            break;
        case AfxSig_bv:
            lResult = (this->*As<BOOL (CWnd::*)()>(pfn))();
            break;
        case AfxSig_is:
            lResult = (this->*As<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case AfxSig_bs:
            lResult = (this->*As<BOOL (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        // The words stay unsigned here, so a width of 40000 arrives as 40000. The next case is for
        // positions and sign-extends them.
        case AfxSig_vwii:
            (this->*As<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(wParam), lo, hi);
            break;
        case AfxSig_vii:
            (this->*As<void (CWnd::*)(int, int)>(pfn))((short)lo, (short)hi);
            break;
        case AfxSig_bD:
            lResult = (this->*As<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
            break;
        case AfxSig_vW:
            (this->*As<void (CWnd::*)(CWnd*)>(pfn))(WndFromParam(wParam));
            break;
        case AfxSig_vWp:
            (this->*As<void (CWnd::*)(CWnd*, CPoint)>(pfn))(WndFromParam(wParam), PointFromParam(lParam));
            break;
        // lParam names the other window and wParam packs two values: 0x00010001 gives a state of 1
        // and a minimised flag of 1.
        case AfxSig_vwWb:
            (this->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(LOWORD(wParam), WndFromParam(lParam),
                                                                 HIWORD(wParam));
            break;
        // The first argument is worked out: it is TRUE when the window being activated, in lParam,
        // is this one.
        case AfxSig_vbWW:
            (this->*As<void (CWnd::*)(BOOL, CWnd*, CWnd*)>(pfn))(
                m_hWnd == reinterpret_cast<HWND>(lParam), WndFromParam(lParam), WndFromParam(wParam));
            break;
        case AfxSig_vMwb:
            (this->*As<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
                CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), lo, hi);
            break;
        case AfxSig_vwwh:
            (this->*As<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                                 reinterpret_cast<HMENU>(lParam));
            break;
        case AfxSig_vwW:
            (this->*As<void (CWnd::*)(UINT, CWnd*)>(pfn))(static_cast<UINT>(wParam), WndFromParam(lParam));
            break;
        case AfxSig_vwl:
            (this->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))(static_cast<UINT>(wParam), lParam);
            break;
        case AfxSig_vw:
            (this->*As<void (CWnd::*)(UINT)>(pfn))(static_cast<UINT>(wParam));
            break;
        case AfxSig_vt:
            (this->*As<void (CWnd::*)(UINT_PTR)>(pfn))(wParam);
            break;
        case AfxSig_vbw:
            (this->*As<void (CWnd::*)(BOOL, UINT)>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            break;
        case AfxSig_vwww:
            (this->*As<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(wParam), lo, hi);
            break;
        case AfxSig_bWww:
            lResult = (this->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(WndFromParam(wParam), lo, hi);
            break;
        case AfxSig_iWww:
            lResult = (this->*As<int (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(WndFromParam(wParam), lo, hi);
            break;
        case AfxSig_vwp:
            (this->*As<void (CWnd::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case AfxSig_bb:
            lResult = (this->*As<BOOL (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
            break;
        case AfxSig_vb:
            (this->*As<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
            break;
        case AfxSig_vbh:
            (this->*As<void (CWnd::*)(BOOL, DWORD)>(pfn))(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
            break;
        case AfxSig_vMMI:
            (this->*As<void (CWnd::*)(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case AfxSig_vHDROP:
            (this->*As<void (CWnd::*)(HDROP)>(pfn))(reinterpret_cast<HDROP>(wParam));
            break;
        case AfxSig_vws:
            (this->*As<void (CWnd::*)(UINT, LPCTSTR)>(pfn))(static_cast<UINT>(wParam),
                                                            reinterpret_cast<LPCTSTR>(lParam));
            break;
        case AfxSig_vPOS:
            (this->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case AfxSig_lp:
            lResult = (this->*As<LRESULT (CWnd::*)(CPoint)>(pfn))(PointFromParam(lParam));
            break;
        case AfxSig_wv:
            lResult = (this->*As<UINT (CWnd::*)()>(pfn))();
            break;
        case AfxSig_vwSIZING:
            (this->*As<void (CWnd::*)(UINT, LPRECT)>(pfn))(static_cast<UINT>(wParam),
                                                           reinterpret_cast<LPRECT>(lParam));
            // Handlers of this type return nothing, so TRUE is supplied to tell the system that
            // the message was processed.
            lResult = TRUE;
            break;
        default:
            // An unknown signature counts as unhandled. Calling the handler with guessed arguments
            // could corrupt the stack.
            return FALSE;
        }
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // With a control, wParam 0x01000065 means id 101 and notification code 256.
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        if (nID == 0)
            return FALSE;
        // A menu item or accelerator whose command has been disabled since is eaten.
        CTestCmdUI state;
        // The update handlers are asked through the same routing that the command itself would
        // take, so both find the same targets.
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 1 for an accelerator and 0 for a menu item. Both are turned into one
        // code, so one handler serves them.
        nCode = CN_COMMAND;
    } else {
        // The control's own object gets the first chance, and if it handles the notification the
        // parent's map is not searched.
        if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
            LRESULT lResult = 0;
            if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult))
                return TRUE;
        }
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // As with commands, the sending control may answer for itself before the parent's handlers are
    // tried.
    if (CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom))
        if (pChild->OnChildNotify(WM_NOTIFY, pNMHDR->idFrom, lParam, pResult))
            return TRUE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The message goes in the high word and the notification code in the low word. NM_CLICK is -2,
    // so its low word becomes 0xFFFE.
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lDummy = 0;
    // Gives handlers a valid place for their result even when the caller does not want one.
    if (pResult == nullptr)
        pResult = &lDummy;
    if (message == WM_COMMAND) {
        // The qualified call searches this object's own map and bypasses OnCmdMsg overrides, which
        // could route the notification elsewhere. Adding WM_REFLECT_BASE separates reflected
        // entries from those for notifications of the object's own children.
        if (!CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = {pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (pChild == nullptr)
        return FALSE;
    // Meant to be called while a parent handles a message: the message being handled is what the
    // child receives.
    const MSG& msg = State().current;
    return pChild->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Goes from the window the message is for up to hWndStop, which still gets its turn before the
    // loop ends. Windows without a permanent object are stepped over, and the first TRUE ends the
    // walk.
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd))
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

namespace {
void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        // Without bOnlyPerm the message takes the normal way through each window's procedure. With
        // it, the object is called directly and windows that have none are passed by.
        if (!bOnlyPerm)
            ::SendMessage(hChild, message, wParam, lParam);
        else if (CWnd* pWnd = CWnd::FromHandlePermanent(hChild))
            AfxCallWndProc(pWnd, hChild, message, wParam, lParam);
        // The descent does not depend on the child having an object, so permanent objects below a
        // plain window are still reached.
        if (bDeep)
            SendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}
}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    // Needs an attached window, because with a null handle the walk would start from the desktop's
    // top-level windows.
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}
