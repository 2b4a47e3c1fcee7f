// Command routing through message maps and CCmdUI: menu items greyed when
// their command has no handler, checks and texts set by update handlers,
// disabled commands eaten, control notifications and reflection.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "WndTestRes.h"

namespace {

// Targets and windows with small message maps append handler names to g_calls, and the routing
// tests compare that log and the returned results with tables of expected routes. The CmdUI tests
// instead run update handlers against real menus and read the item states back. Routing is
// exercised both by calling OnCmdMsg directly and by sending WM_COMMAND and WM_NOTIFY to a window.
// The log is shared by the tests, so it is cleared before each routed message.
std::vector<std::string> g_calls;

// Its one command has an entry only in this map, so reaching it through a CTarget proves that the
// search climbs to the base map.
class CBaseTarget : public CCmdTarget {
public:
    afx_msg void OnBase() { g_calls.push_back("OnBase"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(ID_CMD_BASE, &CBaseTarget::OnBase)
END_MESSAGE_MAP()

class CTarget : public CBaseTarget {
public:
    afx_msg void OnPlain() { g_calls.push_back("OnPlain"); }
    afx_msg void OnUpdateCheckOnly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnDisabled() { g_calls.push_back("OnDisabled"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Logs the offset from ID_CMD_RANGE1 plus one, so the first id of the range gives "OnRange 1".
    afx_msg void OnRange(UINT nID) { g_calls.push_back("OnRange " + std::to_string(nID - ID_CMD_RANGE1 + 1)); }
    // Runs once for each item of the range, so it sets the check on ID_CMD_RANGE2 and clears it on
    // the others.
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->SetCheck(pCmdUI->m_nID == ID_CMD_RANGE2); }
    afx_msg void OnRenamed() {}
    afx_msg void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText("New name"); }
    // FALSE tells the router that the command is not finished, so OnCmdMsg reports FALSE although
    // this handler ran.
    afx_msg BOOL OnEx(UINT) { g_calls.push_back("OnEx"); return FALSE; }
    afx_msg void OnUpdateSubFirst(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

// ID_CMD_CHECKONLY and ID_CMD_SUBFIRST have an update handler but no command handler, while
// ID_CMD_PLAIN has only a command handler. The greying and DoUpdate tests depend on these gaps.
BEGIN_MESSAGE_MAP(CTarget, CBaseTarget)
    ON_COMMAND(ID_CMD_PLAIN, &CTarget::OnPlain)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECKONLY, &CTarget::OnUpdateCheckOnly)
    ON_COMMAND(ID_CMD_DISABLED, &CTarget::OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CTarget::OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_CMD_RANGE1, ID_CMD_RANGE3, &CTarget::OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CMD_RANGE1, ID_CMD_RANGE3, &CTarget::OnUpdateRange)
    ON_COMMAND(ID_CMD_RENAMED, &CTarget::OnRenamed)
    ON_UPDATE_COMMAND_UI(ID_CMD_RENAMED, &CTarget::OnUpdateRenamed)
    ON_COMMAND_EX(ID_CMD_EX, &CTarget::OnEx)
    ON_UPDATE_COMMAND_UI(ID_CMD_SUBFIRST, &CTarget::OnUpdateSubFirst)
END_MESSAGE_MAP()

std::string MenuText(HMENU hMenu, UINT nID)
{
    // Zeroed so that an id the menu lacks reads back as an empty string. Text beyond 63 characters
    // is cut.
    char sz[64] = {};
    ::GetMenuString(hMenu, nID, sz, sizeof(sz), MF_BYCOMMAND);
    return sz;
}

TEST(CmdUI, MenuItemsFollowUpdateHandlersAndGreyWithoutHandler)
{
    struct Item {
        UINT nID;
        bool grayedAuto;    // bDisableIfNoHandler TRUE
        bool checked;
    };
    // Greying and checking are independent: ID_CMD_CHECKONLY is checked by its update handler and,
    // without a command handler, greyed as well. ID_CMD_BASE stays enabled because the base map
    // counts as a handler. ID_CMD_SUBFIRST sits in the nested popup, which the first update pass
    // leaves alone, so it is still enabled at this point.
    const Item items[] = {
        {ID_CMD_PLAIN, false, false},     {ID_CMD_CHECKONLY, true, true}, {ID_CMD_DISABLED, true, false},
        {ID_CMD_RANGE1, false, false},    {ID_CMD_RANGE2, false, true},   {ID_CMD_RANGE3, false, false},
        {ID_CMD_RENAMED, false, false},   {ID_CMD_NOHANDLER, true, false}, {ID_CMD_BASE, false, false},
        {ID_CMD_SUBFIRST, false, false},
    };
    for (BOOL bDisableIfNoHandler : {TRUE, FALSE}) {
        // Loaded anew for each pass, or the grey and check states of the first pass would carry
        // over into the second.
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_TESTMENU));
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, pPopup);
        CTarget target;
        AfxUpdateMenuItems(pPopup, &target, bDisableIfNoHandler);
        for (const Item& item : items) {
            const UINT state = pPopup->GetMenuState(item.nID, MF_BYCOMMAND);
            // Only the update handler's own Enable(FALSE) greys without the automatic rule.
            const bool grayed = bDisableIfNoHandler ? item.grayedAuto : item.nID == ID_CMD_DISABLED;
            EXPECT_EQ(grayed, (state & MF_GRAYED) != 0) << "item " << item.nID << " auto " << bDisableIfNoHandler;
            EXPECT_EQ(item.checked, (state & MF_CHECKED) != 0) << "item " << item.nID;
        }
        EXPECT_EQ("New name", MenuText(pPopup->m_hMenu, ID_CMD_RENAMED));
        // The popup's own item follows its first command but is never greyed by it.
        const UINT subState = pPopup->GetMenuState(pPopup->GetMenuItemCount() - 1, MF_BYPOSITION);
        // For an item that opens a popup, GetMenuState returns the flags in the low byte and the
        // popup's item count in the high byte, so the mask matters here.
        EXPECT_EQ(0u, subState & MF_GRAYED);
        // Its first item is updated when the popup itself opens.
        AfxUpdateMenuItems(pPopup->GetSubMenu(pPopup->GetMenuItemCount() - 1), &target, bDisableIfNoHandler);
        EXPECT_NE(0u, pPopup->GetMenuState(ID_CMD_SUBFIRST, MF_BYCOMMAND) & MF_GRAYED);
    }
    AfxDeleteTempWindowObjects();
}

TEST(CmdUI, DoUpdateReportsWhetherAnUpdateHandlerRan)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_CMD_PLAIN, "Plain");
    menu.AppendMenu(MF_STRING, ID_CMD_CHECKONLY, "Check");
    CTarget target;
    CCmdUI state;
    // Filled by hand the way a menu update loop does it. m_nIndex and m_nID must move together:
    // routing uses the id, while the changes go to the item at the index.
    state.m_pMenu = &menu;
    state.m_nIndexMax = 2;
    state.m_nIndex = 0;
    state.m_nID = ID_CMD_PLAIN;
    // ID_CMD_PLAIN has a command handler, so FALSE says only that no update handler ran, not that
    // the item was disabled.
    EXPECT_FALSE(state.DoUpdate(&target, TRUE));
    state.m_nIndex = 1;
    state.m_nID = ID_CMD_CHECKONLY;
    EXPECT_TRUE(state.DoUpdate(&target, TRUE));
    EXPECT_NE(0u, menu.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED);
    // Enable and SetCheck of CCmdUI work on the item by position.
    state.Enable(FALSE);
    state.SetCheck(0);
    // Masking both flags and comparing with one of them shows in a single step that the item is
    // grey and its check is gone.
    EXPECT_EQ(UINT(MF_GRAYED), menu.GetMenuState(1, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
    state.Enable(TRUE);
    // A radio mark also reads back as MF_CHECKED; only the drawn symbol differs.
    state.SetRadio(TRUE);
    EXPECT_EQ(UINT(MF_CHECKED), menu.GetMenuState(1, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
}

TEST(CommandRouting, OnCmdMsgFindsHandlersInDerivedAndBaseMaps)
{
    struct Case {
        UINT nID;
        BOOL routed;
        std::string calls;
    };
    const Case cases[] = {
        {ID_CMD_PLAIN, TRUE, "OnPlain"},
        {ID_CMD_RANGE2, TRUE, "OnRange 2"},
        {ID_CMD_BASE, TRUE, "OnBase"},
        {ID_CMD_NOHANDLER, FALSE, ""},
        {ID_CMD_EX, FALSE, "OnEx"},   // an EX handler that answers FALSE lets routing go on
    };
    CTarget target;
    for (const Case& c : cases) {
        g_calls.clear();
        EXPECT_EQ(c.routed, target.OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr)) << c.nID;
        EXPECT_EQ(c.calls, g_calls.empty() ? "" : g_calls[0]) << c.nID;
    }
    // Asking for the handler calls nothing.
    g_calls.clear();
    // When this structure is passed, OnCmdMsg fills in the target it found and returns TRUE
    // instead of calling the handler. The cases above pass null and so run it.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    EXPECT_TRUE(target.OnCmdMsg(ID_CMD_BASE, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&target, info.pTarget);
    EXPECT_TRUE(g_calls.empty());
}

// A window that takes commands, control notifications and notifications.
class CCommandWnd : public CWnd {
public:
    afx_msg void OnPlain() { g_calls.push_back("OnPlain"); }
    afx_msg void OnDisabled() { g_calls.push_back("OnDisabled"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnEditChange() { g_calls.push_back("OnEditChange"); }
    // The id in the log tells the two children apart, and the 3 stored here comes back as the
    // result of SendMessage.
    afx_msg void OnClickNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        g_calls.push_back("parent OnClick " + std::to_string(pNMHDR->idFrom));
        *pResult = 3;
    }
    DECLARE_MESSAGE_MAP()
};

// Child 56 has an entry here too, so a reflection that did not happen would show as "parent
// OnClick 56" with result 3.
BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
    ON_COMMAND(ID_CMD_PLAIN, &CCommandWnd::OnPlain)
    ON_COMMAND(ID_CMD_DISABLED, &CCommandWnd::OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CCommandWnd::OnUpdateDisabled)
    ON_EN_CHANGE(55, &CCommandWnd::OnEditChange)
    ON_NOTIFY(NM_CLICK, 55, &CCommandWnd::OnClickNotify)
    ON_NOTIFY(NM_CLICK, 56, &CCommandWnd::OnClickNotify)
END_MESSAGE_MAP()

// A child that handles its own NM_CLICK by reflection.
class CReflectingChild : public CWnd {
public:
    afx_msg void OnReflectedClick(NMHDR*, LRESULT* pResult)
    {
        g_calls.push_back("child reflected click");
        *pResult = 4;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_NOTIFY_REFLECT(NM_CLICK, &CReflectingChild::OnReflectedClick)
END_MESSAGE_MAP()

TEST(CommandRouting, WindowCommandsNotificationsAndReflection)
{
    CCommandWnd wnd;
    RECT rc = {0, 0, 100, 100};
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "commands", WS_POPUP, rc, nullptr, 0));
    CWnd plainChild;
    CReflectingChild reflecting;
    RECT rcChild = {0, 0, 10, 10};
    ASSERT_TRUE(plainChild.Create(nullptr, "55", 0, rcChild, &wnd, 55));
    ASSERT_TRUE(reflecting.Create(nullptr, "56", 0, rcChild, &wnd, 56));

    // WM_NOTIFY carries only the address of such a structure, so both must live until the loop
    // below is done. The window handle in the first field identifies the child that gets the
    // reflected message.
    NMHDR fromPlain = {plainChild.m_hWnd, 55, (UINT)NM_CLICK};
    NMHDR fromReflecting = {reflecting.m_hWnd, 56, (UINT)NM_CLICK};
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        std::string calls;
    };
    // WM_COMMAND answers 1 when the command was consumed and 0 when nobody took it. The disabled
    // command therefore gives 1 with an empty log: consumed, but its handler was not called. The
    // WM_NOTIFY rows return what the handler stored, 3 from the parent and 4 from the child.
    const Case cases[] = {
        {WM_COMMAND, ID_CMD_PLAIN, 0, 1, "OnPlain"},
        {WM_COMMAND, MAKEWPARAM(ID_CMD_PLAIN, 1), 0, 1, "OnPlain"},   // accelerator
        {WM_COMMAND, ID_CMD_DISABLED, 0, 1, ""},                      // disabled since: eaten
        {WM_COMMAND, ID_CMD_NOHANDLER, 0, 0, ""},
        {WM_COMMAND, MAKEWPARAM(55, EN_CHANGE), (LPARAM)plainChild.m_hWnd, 1, "OnEditChange"},
        {WM_NOTIFY, 55, (LPARAM)&fromPlain, 3, "parent OnClick 55"},
        {WM_NOTIFY, 56, (LPARAM)&fromReflecting, 4, "child reflected click"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        EXPECT_EQ(c.result, wnd.SendMessage(c.msg, c.w, c.l)) << c.msg << " " << c.w;
        EXPECT_EQ(c.calls, g_calls.empty() ? "" : g_calls[0]) << c.msg << " " << c.w;
        // For child 56 this also proves that the parent's entry did not run after the child had
        // answered.
        EXPECT_LE(g_calls.size(), 1u);
    }
    wnd.DestroyWindow();
}

}  // namespace
