// Command targets and message maps: CCmdTarget, CCmdUI, the map tables and the
// macros that build them (DECLARE_MESSAGE_MAP ... ON_COMMAND, ON_NOTIFY).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "afx.h"

#ifndef afx_msg
#define afx_msg
#endif

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// Command codes routed through OnCmdMsg besides the control notifications.
#define CN_COMMAND              0
#define CN_UPDATE_COMMAND_UI    ((UINT)(-1))
// Messages reflected back to the child that sent them are offset by this.
#define WM_REFLECT_BASE         0xBC00

typedef void (CCmdTarget::*AFX_PMSG)();

// How a map entry's handler is called; the macros pick the value.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    // commands and notifications (OnCmdMsg)
    AfxSigCmd_v,            // void ()
    AfxSigCmd_RANGE,        // void (UINT nID)
    AfxSigCmd_EX,           // BOOL (UINT nID)
    AfxSigCmdUI,            // void (CCmdUI*)
    AfxSigNotify_v,         // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,         // BOOL (NMHDR*, LRESULT*)
    AfxSigNotify_RANGE,     // void (UINT nID, NMHDR*, LRESULT*)
    AfxSigNotify_EX,        // BOOL (UINT nID, NMHDR*, LRESULT*)
    // window messages (CWnd::OnWndMsg)
    AfxSig_lwl,             // LRESULT (WPARAM, LPARAM)
    AfxSig_vv,              // void ()
    AfxSig_bv,              // BOOL ()
    AfxSig_is,              // int (LPCREATESTRUCT)
    AfxSig_bs,              // BOOL (LPCREATESTRUCT)
    AfxSig_vwii,            // void (UINT, int, int): low/high word of lParam, unsigned
    AfxSig_vii,             // void (int, int): signed coordinates
    AfxSig_bD,              // BOOL (CDC*)
    AfxSig_vW,              // void (CWnd*)
    AfxSig_vWp,             // void (CWnd*, CPoint)
    AfxSig_vwWb,            // void (UINT, CWnd*, BOOL): WM_ACTIVATE
    AfxSig_vbWW,            // void (BOOL, CWnd*, CWnd*): WM_MDIACTIVATE
    AfxSig_vMwb,            // void (CMenu*, UINT, BOOL): WM_INITMENUPOPUP
    AfxSig_vwwh,            // void (UINT, UINT, HMENU): WM_MENUSELECT
    AfxSig_vwW,             // void (UINT, CWnd*): WM_ENTERIDLE
    AfxSig_vwl,             // void (UINT, LPARAM): WM_SYSCOMMAND
    AfxSig_vw,              // void (UINT)
    AfxSig_vt,              // void (UINT_PTR): WM_TIMER
    AfxSig_vbw,             // void (BOOL, UINT): WM_SHOWWINDOW
    AfxSig_vwww,            // void (UINT, UINT, UINT): keys (wParam, repeat count, flags)
    AfxSig_bWww,            // BOOL (CWnd*, UINT, UINT): WM_SETCURSOR
    AfxSig_iWww,            // int (CWnd*, UINT, UINT): WM_MOUSEACTIVATE
    AfxSig_vwp,             // void (UINT, CPoint): mouse buttons and moves
    AfxSig_bb,              // BOOL (BOOL): WM_NCACTIVATE
    AfxSig_vb,              // void (BOOL): WM_ENDSESSION
    AfxSig_vbh,             // void (BOOL, DWORD): WM_ACTIVATEAPP
    AfxSig_vMMI,            // void (MINMAXINFO*)
    AfxSig_vHDROP,          // void (HDROP)
    AfxSig_vws,             // void (UINT, LPCTSTR): WM_SETTINGCHANGE
    AfxSig_vPOS,            // void (WINDOWPOS*)
    AfxSig_lp,              // LRESULT (CPoint): WM_NCHITTEST
    AfxSig_wv,              // UINT (): WM_GETDLGCODE
    AfxSig_vwSIZING,        // void (UINT, LPRECT): WM_SIZING
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // window message, or WM_COMMAND / WM_NOTIFY for commands
    UINT nCode;      // control or notification code
    UINT nID;        // first control id (0 for window messages)
    UINT nLastID;    // last control id of a range
    UINT_PTR nSig;   // AfxSig, or for a registered message the address of its id
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg reports instead of calling a handler when asked for it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// pExtra of OnCmdMsg for WM_NOTIFY routing.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// ---------------------------------------------------------------------------
// Message map declaration and definition
// ---------------------------------------------------------------------------
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)nullptr} \
        }; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// Handler pointers are stored as AFX_PMSG and turned back into the exact type the
// macro checked before they are called. They are copied bit for bit rather than cast:
// a cast between member-function types warns (-Wcast-function-type) in every user's map.
#define FW_PMSG(type, fn) __builtin_bit_cast(AFX_PMSG, static_cast<type>(fn))

// Commands: pass the handler as &CClass::OnSomething.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, \
     FW_PMSG(void (CCmdTarget::*)(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
     FW_PMSG(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, \
     FW_PMSG(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_EX, \
     FW_PMSG(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmdUI, \
     FW_PMSG(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmdUI, \
     FW_PMSG(void (CCmdTarget::*)(CCmdUI*), memberFxn)},

// Control notifications that come as WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, \
     FW_PMSG(void (CCmdTarget::*)(), memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
     FW_PMSG(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, \
     FW_PMSG(void (CCmdTarget::*)(), memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

// Notifications that come as WM_NOTIFY.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v, \
     FW_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_RANGE, \
     FW_PMSG(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_EX, \
     FW_PMSG(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_v, \
     FW_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_b, \
     FW_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},

// Any message, handled as LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, AfxSig_lwl, \
     FW_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)},
// A message registered at run time; nMessageVariable is the UINT holding its id.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), \
     FW_PMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)},

// ---------------------------------------------------------------------------
// CCmdTarget: the base of every object that receives commands.
// ---------------------------------------------------------------------------
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command or notification through this object's message map.
    // With pHandlerInfo set, only reports whether (and where) a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Calls one command-map entry; used by OnCmdMsg implementations.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                       UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);
// The first entry of one map's entry table that matches, or nullptr.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                            UINT nID);

// ---------------------------------------------------------------------------
// CCmdUI: the user-interface item (menu item, button, bar pane) whose state an
// update handler sets. The members work on a menu item when m_pMenu is set,
// on the window m_pOther otherwise.
// ---------------------------------------------------------------------------
class CCmdUI {
public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    // Operations an update handler calls.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes CN_UPDATE_COMMAND_UI to pTarget. When no handler set the enabled
    // state and bDisableIfNoHandler is set, the item is enabled exactly when a
    // CN_COMMAND handler exists. Returns whether an update handler was found.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID;
    UINT m_nIndex;           // index of the item in m_pMenu, or of the pane/button
    CMenu* m_pMenu;          // the menu that holds the item, or nullptr
    CMenu* m_pSubMenu;       // the popup the item opens, or nullptr
    CMenu* m_pParentMenu;    // the menu that holds m_pMenu, when known
    CWnd* m_pOther;          // the window that stands for the item when there is no menu
    UINT m_nIndexMax;        // number of items in m_pMenu (or of panes)
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
};

// Updates every item of a popup menu through pTarget, the way a frame does when
// the popup opens: separators and popups are skipped, items without handlers
// are greyed when bDisableIfNoHandler is set.
void AfxUpdateMenuItems(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
