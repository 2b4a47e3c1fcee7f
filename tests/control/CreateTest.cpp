// CSylvanet's creation and teardown against the recording fake shell control:
// the calls and their arguments, each failing step, and the state afterwards.
#include "ControlTestSupport.h"
#include "FailAlloc.h"
#include "FakeShellControl.h"

namespace {

// Init() spells these numbers out in its expected text, so the two must change together.
const RECT kRect = {0, 0, 200, 100};
// NSTCS_DISABLEDRAGDROP (0x1000) is left out on purpose: these styles make 0x10000289, and the
// tests expect Create to turn that into 0x10001289.
const NSTCSTYLE kDemoStyles = NSTCS_HASEXPANDOS | NSTCS_FULLROWSELECT | NSTCS_SHOWSELECTIONALWAYS |
                              NSTCS_NOINFOTIP | NSTCS_ALLOWJUNCTIONS;

// Runs each test against the fake shell control and checks afterwards that nothing leaked. Members
// are destroyed in reverse order, so the control goes before its parent window, and both go before
// the fake's registration. The counts in TearDown are taken while m_ctrl still exists, so a test
// has to bring its control down before then, through the parent or by itself.
class CreateTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_scope.Registered()); }
    void TearDown() override
    {
        m_parent.Destroy();
        // The fake keeps its own references to the sink and the site, as a real control might.
        // They have to be dropped before the counts below can reach 0.
        State().advised.Release();
        State().site.Release();
        EXPECT_EQ(0, State().liveControls) << "a fake shell control was not released";
        EXPECT_EQ(0, SylvanetObjectCount()) << "a sink or filter is still alive";
    }
    FakeShellState& State() { return m_scope.State(); }
    // The line the fake should record for Initialize with kRect; `flags` are the styles after
    // Create has adjusted them.
    std::string Init(HWND parent, NSTCSTYLE flags)
    {
        char text[64];
        snprintf(text, sizeof text, ", {0,0,200,100}, 0x%lX)", static_cast<unsigned long>(flags));
        return "Initialize(" + HwndText(parent) + text;
    }
    static CNameSpaceTreeControlEvents* AdvisedSink(IUnknown* advised)
    {
        // The cast from IUnknown changes no address, so it holds only while the fake stores the
        // IUnknown of the sink's INameSpaceTreeControlEvents base. The static_cast then adjusts to
        // the full object. CreatesAttachesAndTearsDownInOrder asserts that identity.
        return static_cast<CNameSpaceTreeControlEvents*>(reinterpret_cast<INameSpaceTreeControlEvents*>(advised));
    }

    FakeShellControlScope m_scope;
    TestWindow m_parent;
    CProbeSylvanet m_ctrl;
};

} // namespace

TEST(Construction, SetsTheDefaultsAndCreatesNothing)
{
    // Compared with the count at the end, so the constructor alone is judged, whatever was alive
    // before.
    LONG nObjects = SylvanetObjectCount();
    CProbeSylvanet ctrl;
    EXPECT_EQ(nullptr, ctrl.m_pEvents);
    EXPECT_EQ(nullptr, ctrl.m_pTree.p);
    EXPECT_EQ(0u, ctrl.m_dwAdviseCookie);
    EXPECT_EQ(0x00FF0000u, ctrl.m_clrCompressed);
    EXPECT_FALSE(ctrl.m_bShowCompressedInColor);
    EXPECT_EQ(0x000D9262u, ctrl.m_clrEncrypted);
    EXPECT_FALSE(ctrl.m_bShowEncryptedInColor);
    ASSERT_EQ(1u, ctrl.m_FilenameMasks.size());
    EXPECT_EQ(CString("*.*"), ctrl.m_FilenameMasks[0]);
    EXPECT_EQ(0u, ctrl.m_dwDriveTypesToHide);
    EXPECT_EQ(0x1106u, ctrl.m_dwFileAttributesToHide);
    EXPECT_EQ(0x1106u, ctrl.m_dwFolderAttributesToHide);
    EXPECT_FALSE(ctrl.m_bAllowDragDrop);
    EXPECT_EQ(nullptr, ctrl.m_pTreeView);
    EXPECT_EQ(nullptr, ctrl.GetSafeHwnd());
    EXPECT_TRUE(ctrl.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ("CSylvanet", ctrl.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(RUNTIME_CLASS(CWnd), RUNTIME_CLASS(CSylvanet)->m_pBaseClass);
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CSylvanet)->m_pfnCreateObject) << "not creatable from its run-time class";
    EXPECT_EQ(nObjects, SylvanetObjectCount());
}

// Follows one control through its whole life: the exact calls of creation, the state they leave,
// then a teardown set off by the parent window going away.
TEST_F(CreateTest, CreatesAttachesAndTearsDownInOrder)
{
    // Set before Create, so the call list below also shows that these settings cause no call on
    // the shell control, and the end of the test that they survive the window.
    m_ctrl.SetDriveTypesToHide(DRIVE_TYPE_CDROM);
    m_ctrl.SetFilenameMasks("*.cpp,*.h");
    ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));

    // The order matters: the window is fetched and subclassed before the sink is advised, and the
    // site comes last. The style is 0x10000289 plus 0x1000, because drag and drop is off by
    // default.
    std::vector<std::string> expected = {
        "CreateInstance(INameSpaceTreeControl2)", Init(m_parent.Handle(), 0x10001289), "GetWindow()",
        "TreeAdvise(events)", "SetSite(serviceprovider)",
    };
    EXPECT_EQ(JoinLines(expected), State().CallText());
    EXPECT_EQ(State().hwnd, m_ctrl.GetSafeHwnd());
    // Being in the permanent map shows that the control's window was subclassed by m_ctrl itself,
    // not wrapped in a temporary CWnd.
    EXPECT_EQ(&m_ctrl, CWnd::FromHandlePermanent(State().hwnd));
    EXPECT_EQ(m_parent.Handle(), ::GetParent(m_ctrl.GetSafeHwnd()));
    ASSERT_NE(nullptr, m_ctrl.m_pTreeView);
    EXPECT_EQ(State().hwndTreeView, m_ctrl.m_pTreeView->GetSafeHwnd());
    EXPECT_EQ(0x5EEDu, m_ctrl.m_dwAdviseCookie);
    ASSERT_NE(nullptr, m_ctrl.m_pEvents);
    EXPECT_EQ(&m_ctrl, m_ctrl.m_pEvents->m_pOwner);
    // The one object is the event sink; no filter exists until a root is added with one.
    EXPECT_EQ(1, SylvanetObjectCount());

    State().ClearCalls();
    // Teardown sets m_pEvents to null, so the pointer is saved here. It stays valid afterwards
    // because the fake's `advised` still holds a reference.
    CNameSpaceTreeControlEvents* pSink = m_ctrl.m_pEvents;
    // Destroying the parent destroys the child window too, and the control tears itself down from
    // there without any call on m_ctrl.
    m_parent.Destroy();

    expected = {"TreeUnadvise(0x5EED)", "SetSite(null)"};
    EXPECT_EQ(JoinLines(expected), State().CallText());
    EXPECT_EQ(nullptr, m_ctrl.m_pTree.p);
    EXPECT_EQ(nullptr, m_ctrl.m_pEvents);
    EXPECT_EQ(nullptr, m_ctrl.m_pTreeView);
    EXPECT_EQ(0u, m_ctrl.m_dwAdviseCookie);
    EXPECT_EQ(0, State().liveControls);
    // The settings outlive the window.
    EXPECT_EQ(DRIVE_TYPE_CDROM, m_ctrl.GetDriveTypesToHide());
    EXPECT_EQ(CString("*.cpp,*.h"), m_ctrl.GetFilenameMasks());
    EXPECT_EQ(0x1106u, m_ctrl.GetFileAttributesToHide());
    // Only the reference the fake's state kept is left, and it reaches no control.
    ASSERT_EQ(static_cast<IUnknown*>(static_cast<INameSpaceTreeControlEvents*>(pSink)), State().advised.p);
    EXPECT_EQ(nullptr, pSink->m_pOwner);
    // The kept sink is still counted; TearDown releases it and then expects 0.
    EXPECT_EQ(1, SylvanetObjectCount());
}

TEST_F(CreateTest, PassesStylesAsGiven)
{
    // `flags` is what the caller passes and `expectedFlags` what Initialize must receive.
    // NSTCS_DISABLEDRAGDROP is added unless drag and drop is allowed: 0 becomes 0x1000, while
    // 0x1002 already has the bit and stays 0x1002.
    struct Case {
        const char* what;
        bool bAllowDragDrop;
        NSTCSTYLE flags;
        NSTCSTYLE2 flags2;
        NSTCSTYLE expectedFlags;
    } cases[] = {
        {"demo styles gain NSTCS_DISABLEDRAGDROP", false, kDemoStyles, NSTCS2_DEFAULT, 0x10001289},
        {"styles that have it pass unchanged", false, NSTCS_DISABLEDRAGDROP | NSTCS_HASLINES, NSTCS2_DEFAULT, 0x1002},
        {"drag and drop allowed", true, NSTCS_HASLINES, NSTCS2_DEFAULT, NSTCS_HASLINES},
        {"second style set", false, 0, NSTCS2_INTERRUPTNOTIFICATIONS | NSTCS2_DISPLAYPADDING, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow parent;
        CProbeSylvanet ctrl;
        ctrl.m_bAllowDragDrop = c.bAllowDragDrop;
        // The state is shared by all the cases, and the teardown of the previous control has left
        // its own calls in the list.
        State().ClearCalls();
        ASSERT_TRUE(ctrl.Create(kRect, parent.Wnd(), c.flags, c.flags2));
        std::vector<std::string> expected = {"CreateInstance(INameSpaceTreeControl2)",
                                             Init(parent.Handle(), c.expectedFlags)};
        // Second styles of 0 cause no call at all. Otherwise the same value is both mask and
        // style, so only the given bits are switched on, and this happens between Initialize and
        // GetWindow.
        if (c.flags2) {
            char text[64];
            snprintf(text, sizeof text, "SetControlStyle2(0x%lX, 0x%lX)", static_cast<unsigned long>(c.flags2),
                     static_cast<unsigned long>(c.flags2));
            expected.push_back(text);
        }
        expected.insert(expected.end(), {"GetWindow()", "TreeAdvise(events)", "SetSite(serviceprovider)"});
        EXPECT_EQ(JoinLines(expected), State().CallText());
    }
}

TEST_F(CreateTest, NullParentReachesInitialize)
{
    ASSERT_TRUE(m_ctrl.Create(kRect, nullptr, 0, NSTCS2_DEFAULT));
    // Call 0 is CreateInstance, so Initialize is call 1; at() throws if creation stopped before
    // it.
    EXPECT_EQ(Init(nullptr, NSTCS_DISABLEDRAGDROP), State().calls.at(1));
    // No parent will take this window down, and m_ctrl is destroyed only after TearDown has
    // counted the live controls.
    m_ctrl.DestroyWindow();
    EXPECT_EQ(nullptr, m_ctrl.m_pTree.p);
}

// The inner tree view is optional: Create succeeds without it, and code that uses m_pTreeView has
// to allow for null.
TEST_F(CreateTest, MissingTreeViewLeavesPointerNull)
{
    State().createTreeView = false;
    ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));
    EXPECT_EQ(nullptr, m_ctrl.m_pTreeView);
    EXPECT_EQ(State().hwnd, m_ctrl.GetSafeHwnd());
}

TEST_F(CreateTest, CookieOfZeroSkipsUnadviseOnly)
{
    // Create takes 0 to mean that there is no connection to undo, even though TreeAdvise
    // succeeded. The site and the pointers must be cleared all the same.
    State().cookie = 0;
    ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));
    State().ClearCalls();
    m_parent.Destroy();
    EXPECT_EQ("SetSite(null)\n", State().CallText());
    EXPECT_EQ(nullptr, m_ctrl.m_pTree.p);
    EXPECT_EQ(nullptr, m_ctrl.m_pEvents);
}

// A failed Create reports why and leaves nothing behind: no shell control, no sink, no window
// in the parent (the shell control's own goes too, subclassed or not, unless the control never
// handed it out), so that the same object can be created again.
TEST_F(CreateTest, FailingStepLeavesNothingBehindAndReportsWhy)
{
    const HRESULT hrFail = static_cast<HRESULT>(0x80041234);
    const DWORD kUnchecked = 0xFFFFFFFF;   // the error of a failed subclassing is the framework's
    struct Case {
        const char* failing;       // fake call to fail, or a pseudo step
        NSTCSTYLE2 flags2;
        DWORD expectedError;
        bool bWindowHandedOut;     // the fake's window, where it made one, reached the control
        std::vector<const char*> lastCalls;   // the fake's last calls: the failing one, then the cleanup's
    } cases[] = {
        {"CreateInstance", NSTCS2_DEFAULT, static_cast<DWORD>(hrFail), true, {"CreateInstance(INameSpaceTreeControl2)"}},
        {"Initialize", NSTCS2_DEFAULT, static_cast<DWORD>(hrFail), true, {"Initialize", "GetWindow()"}},
        {"SetControlStyle2", NSTCS2_DISPLAYPADDING, static_cast<DWORD>(hrFail), true, {"SetControlStyle2", "GetWindow()"}},
        {"GetWindow", NSTCS2_DEFAULT, static_cast<DWORD>(hrFail), false, {"GetWindow()", "GetWindow()"}},
        {"SubclassWindow", NSTCS2_DEFAULT, kUnchecked, false, {"GetWindow()", "GetWindow()"}},
        {"allocation", NSTCS2_DEFAULT, ERROR_OUTOFMEMORY, true, {"GetWindow()"}},
        {"TreeAdvise", NSTCS2_DEFAULT, static_cast<DWORD>(hrFail), true, {"TreeAdvise(events)"}},
        {"SetSite", NSTCS2_DEFAULT, static_cast<DWORD>(hrFail), true, {"SetSite(serviceprovider)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        TestWindow parent;
        CProbeSylvanet ctrl;
        State().ClearCalls();
        State().failures.clear();
        State().hrCreate = S_OK;
        State().answerNullWindow = false;
        std::string failing = c.failing;
        if (failing == "CreateInstance")
            State().hrCreate = hrFail;
        else if (failing == "SubclassWindow")
            State().answerNullWindow = true;
        else if (failing == "allocation")
            FailNextNothrowNew(sizeof(CNameSpaceTreeControlEvents));
        else
            State().failures[failing] = hrFail;

        SetLastError(0);
        EXPECT_FALSE(ctrl.Create(kRect, parent.Wnd(), 0, c.flags2));
        if (c.expectedError != kUnchecked) {
            EXPECT_EQ(c.expectedError, GetLastError());
        }
        if (failing == "allocation") {
            EXPECT_EQ(1, DisarmNothrowNew());
        }
        EXPECT_EQ(nullptr, ctrl.m_pTree.p);
        EXPECT_EQ(nullptr, ctrl.m_pEvents);
        EXPECT_EQ(nullptr, ctrl.GetSafeHwnd());
        if (c.bWindowHandedOut) {
            EXPECT_EQ(nullptr, ::GetWindow(parent.Handle(), GW_CHILD)) << "a window stayed in the parent";
        }
        ASSERT_GE(State().calls.size(), c.lastCalls.size());
        for (size_t i = 0; i < c.lastCalls.size(); ++i) {
            EXPECT_EQ(0u, State().calls[State().calls.size() - c.lastCalls.size() + i].rfind(c.lastCalls[i], 0))
                << State().CallText();
        }
        EXPECT_EQ(std::string::npos, State().CallText().find("TreeUnadvise")) << State().CallText();
        // A sink the shell control kept has no owner to reach.
        if (State().advised) {
            EXPECT_EQ(nullptr, AdvisedSink(State().advised.p)->m_pOwner);
        }
        State().advised.Release();
        State().site.Release();
        EXPECT_EQ(0, SylvanetObjectCount());
        EXPECT_EQ(0, State().liveControls);

        State().failures.clear();
        State().hrCreate = S_OK;
        State().answerNullWindow = false;
        EXPECT_TRUE(ctrl.Create(kRect, parent.Wnd(), 0, c.flags2)) << "created again: " << GetLastError();
        parent.Destroy();
        State().advised.Release();
        State().site.Release();
        EXPECT_EQ(0, SylvanetObjectCount());
        EXPECT_EQ(0, State().liveControls);
    }
}

// A second Create on a live control fails before it changes anything: no shell control is
// made, and the first stays connected and working until the window goes.
TEST_F(CreateTest, SecondCreateOnALiveControlChangesNothing)
{
    ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));
    // Plain pointers, without references, are enough for comparing and leave the object counts
    // alone.
    INameSpaceTreeControl2* pFirst = m_ctrl.m_pTree.p;
    CNameSpaceTreeControlEvents* pSink = m_ctrl.m_pEvents;
    CWnd* pTreeView = m_ctrl.m_pTreeView;
    State().ClearCalls();

    SetLastError(0);
    EXPECT_FALSE(m_ctrl.Create(kRect, m_parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_INITIALIZED), GetLastError());
    EXPECT_EQ("", State().CallText()) << "no shell control is made or touched";
    EXPECT_EQ(1, State().liveControls);
    EXPECT_EQ(pFirst, m_ctrl.m_pTree.p);
    EXPECT_EQ(pSink, m_ctrl.m_pEvents);
    EXPECT_EQ(&m_ctrl, pSink->m_pOwner);
    EXPECT_EQ(pTreeView, m_ctrl.m_pTreeView);
    EXPECT_EQ(State().hwnd, m_ctrl.GetSafeHwnd());
    EXPECT_EQ(0x5EEDu, m_ctrl.m_dwAdviseCookie);

    // Asks the control for something, because unchanged pointers alone would not show that the
    // first connection still works.
    CComPtr<IShellItem> pSelected;
    m_ctrl.GetSelectedItem(&pSelected);
    EXPECT_EQ(JoinLines({"GetSelectedItems()"}), State().CallText()) << "operations still reach the first control";
    State().ClearCalls();
    m_parent.Destroy();
    EXPECT_EQ(JoinLines({"TreeUnadvise(0x5EED)", "SetSite(null)"}), State().CallText());
}

// A shell control may hold the sink longer than the window lives. Each call must then be answered
// by the sink alone, without touching the output values, except where COM wants a null.
TEST_F(CreateTest, LateCallsOnAKeptSinkReachNoControl)
{
    ASSERT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), 0, NSTCS2_DEFAULT));
    m_parent.Destroy();
    CComPtr<INameSpaceTreeControlEvents> events;
    // Each successful QueryInterface adds a reference to the sink, so both pointers are released
    // before the final count.
    ASSERT_EQ(S_OK, State().advised.QueryInterface(&events));
    CComPtr<INameSpaceTreeControlCustomDraw> draw;
    ASSERT_EQ(S_OK, State().advised.QueryInterface(&draw));

    EXPECT_EQ(S_FALSE, events->OnItemClick(nullptr, NSTCEHT_ONITEMLABEL, NSTCECT_LBUTTON));
    WCHAR tip[8] = L"tip";
    EXPECT_EQ(E_NOTIMPL, events->OnGetToolTip(nullptr, tip, 8));
    EXPECT_STREQ(L"tip", tip);
    // Starts as a non-null value, its own address, so the null found afterwards can only come from
    // the sink clearing it along with its failure code.
    void* pv = &pv;
    EXPECT_EQ(E_NOTIMPL, events->OnBeforeContextMenu(nullptr, IID_IContextMenu, &pv));
    EXPECT_EQ(nullptr, pv);
    // An arbitrary value that shows whether PrePaint wrote a result.
    LRESULT lres = 77;
    EXPECT_EQ(E_NOTIMPL, draw->PrePaint(nullptr, nullptr, &lres));
    EXPECT_EQ(77, lres);
    // S_FALSE leaves the key to the tree view. The refresh counter shows that it did not reach the
    // control, which still exists here though its window is gone.
    EXPECT_EQ(S_FALSE, events->OnKeyboardInput(WM_KEYDOWN, VK_F5, 0));
    EXPECT_EQ(0, m_ctrl.m_nRefreshCalls);

    events.Release();
    draw.Release();
    State().advised.Release();
    EXPECT_EQ(0, SylvanetObjectCount());
}

TEST_F(CreateTest, ShellControlWithoutASiteStillCreates)
{
    // Wine's control has no IObjectWithSite: the site is skipped, not a failure.
    State().failures["SetSite"] = E_NOINTERFACE;
    // Only E_NOINTERFACE is forgiven: the SetSite row of the failure test gives another code, and
    // there Create fails.
    EXPECT_TRUE(m_ctrl.Create(kRect, m_parent.Wnd(), 0, NSTCS2_DEFAULT));
    EXPECT_NE(nullptr, m_ctrl.m_pEvents);
    EXPECT_NE(nullptr, m_ctrl.m_pTree.p);
    // Cleared before teardown, which calls SetSite again with null.
    State().failures.clear();
}

TEST_F(CreateTest, DeletedWhileItsWindowIsOpenTearsDownFirst)
{
    // On the heap, so that it can be deleted while the parent window is still open.
    auto* pCtrl = new CProbeSylvanet;
    ASSERT_TRUE(pCtrl->Create(kRect, m_parent.Wnd(), 0, NSTCS2_DEFAULT));
    // Saved now, since the control can't be asked once it is deleted.
    HWND hwnd = pCtrl->GetSafeHwnd();
    State().ClearCalls();
    delete pCtrl;

    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(JoinLines({"TreeUnadvise(0x5EED)", "SetSite(null)"}), State().CallText());
    ASSERT_TRUE(State().advised);
    EXPECT_EQ(nullptr, AdvisedSink(State().advised.p)->m_pOwner) << "the kept sink must not reach freed memory";
    CComPtr<INameSpaceTreeControlEvents> events;
    ASSERT_EQ(S_OK, State().advised.QueryInterface(&events));
    // With the owner cleared, the sink answers by itself; a stale owner pointer would make this
    // call use the deleted control.
    EXPECT_EQ(S_FALSE, events->OnKeyboardInput(WM_KEYDOWN, VK_F5, 0));
}
