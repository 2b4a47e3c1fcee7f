// CSylvanet over a real namespace tree control in a real window: Wine's own control or
// ours, as the run's setting chooses. Keys are real key presses.
#include "ControlTestSupport.h"
#include "OwnShellTree.h"
#include <shlobj.h>

namespace {

const NSTCSTYLE kDemoStyles = NSTCS_HASEXPANDOS | NSTCS_FULLROWSELECT | NSTCS_SHOWSELECTIONALWAYS |
                              NSTCS_NOINFOTIP | NSTCS_ALLOWJUNCTIONS;


class LiveControlTest : public testing::Test {
protected:
    void SetUp() override { m_nOwnBefore = ShellTreeLiveObjects(); }
    // Creates the control filling the parent's client area, with the desktop as root.
    void CreateWithDesktop(TestWindow& parent, CProbeSylvanet& ctrl)
    {
        RECT rc;
        ::GetClientRect(parent.Handle(), &rc);
        ASSERT_TRUE(ctrl.Create(rc, parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT)) << HrText(GetLastError());
        CComPtr<IShellItem> pDesktop;
        ASSERT_EQ(S_OK, SHCreateItemInKnownFolder(FOLDERID_Desktop, 0, nullptr, IID_PPV_ARGS(&pDesktop)));
        auto* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(&ctrl);
        ASSERT_EQ(S_OK, ctrl.GetTreeControl()->AppendRoot(pDesktop, SHCONTF_FOLDERS, NSTCRS_EXPANDED, pFilter));
        pFilter->Release();
        HWND hwndTree = ctrl.m_pTreeView ? ctrl.m_pTreeView->GetSafeHwnd() : nullptr;
        PumpUntil([&] { return ::SendMessageA(hwndTree, TVM_GETCOUNT, 0, 0) > 0; }, 5000);
    }

    // Number of our own tree objects alive when the test began.
    LONG m_nOwnBefore = 0;
};

// What a second UI thread saw of a control it made in a window of its own.
struct SecondThreadResult {
    HRESULT hrOle = E_FAIL;
    bool bCreated = false;
    bool bOurs = false;      // the shell control made was ours
    LRESULT nRows = 0;       // rows its tree showed
    bool bTornDown = false;  // closing the window let go of everything
};

DWORD WINAPI RunSecondUIThread(void* pParam)
{
    auto& result = *static_cast<SecondThreadResult*>(pParam);
    result.hrOle = OleInitialize(nullptr);
    {
        TestWindow parent(400, 300, true);
        CProbeSylvanet ctrl;
        RECT rc;
        ::GetClientRect(parent.Handle(), &rc);
        const LONG nOwnBefore = ShellTreeLiveObjects();
        result.bCreated = ctrl.Create(rc, parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT) != FALSE;
        result.bOurs = ShellTreeLiveObjects() > nOwnBefore;
        CComPtr<IShellItem> pDesktop;
        if (result.bCreated && ctrl.m_pTreeView &&
            SUCCEEDED(SHCreateItemInKnownFolder(FOLDERID_Desktop, 0, nullptr, IID_PPV_ARGS(&pDesktop))) &&
            SUCCEEDED(ctrl.GetTreeControl()->AppendRoot(pDesktop, SHCONTF_FOLDERS, NSTCRS_EXPANDED, nullptr))) {
            PumpMessages(100);
            result.nRows = ::SendMessageA(ctrl.m_pTreeView->GetSafeHwnd(), TVM_GETCOUNT, 0, 0);
        }
        pDesktop.Release();
        parent.Destroy();
        PumpMessages(50);
        result.bTornDown = !ctrl.GetSafeHwnd() && !ctrl.m_pTree && !ctrl.m_pEvents;
    }
    if (SUCCEEDED(result.hrOle))
        OleUninitialize();
    return 0;
}

} // namespace

// The process decides once which control it uses; a class object is registered for one
// apartment, so a second UI thread with its own apartment must still be given the same one.
TEST_F(LiveControlTest, ASecondUIThreadGetsTheSameControlAndLetsGoOfIt)
{
    ASSERT_EQ(OwnControlChosen() ? S_OK : S_FALSE, SylvanetInitialize()) << "decided on this thread first";
    SecondThreadResult result;
    HANDLE hThread = ::CreateThread(nullptr, 0, RunSecondUIThread, &result, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    const DWORD dwWait = ::WaitForSingleObject(hThread, 60000);
    ::CloseHandle(hThread);
    ASSERT_EQ(WAIT_OBJECT_0, dwWait) << "the second thread did not end";
    EXPECT_EQ(S_OK, result.hrOle);
    ASSERT_TRUE(result.bCreated);
    EXPECT_EQ(OwnControlChosen(), result.bOurs) << "the second thread's control is the one the process chose";
    EXPECT_GT(result.nRows, 0) << "its tree shows the root";
    EXPECT_TRUE(result.bTornDown);
    EXPECT_EQ(0, SylvanetObjectCount()) << "a sink or filter of ours is still alive";
    EXPECT_EQ(m_nOwnBefore, ShellTreeLiveObjects());
}

TEST_F(LiveControlTest, TheSettingChoosesTheShellControl)
{
    TestWindow parent(400, 300, true);
    CProbeSylvanet ctrl;
    // A failed ASSERT inside the helper returns from the helper alone. This wrapper ends the test
    // as well, so nothing below runs on a half-made control.
    ASSERT_NO_FATAL_FAILURE(CreateWithDesktop(parent, ctrl));
    // Our control raises the count of live objects, while Wine's leaves it as it was, so the
    // comparison tells which one was created.
    EXPECT_EQ(OwnControlChosen(), ShellTreeLiveObjects() > m_nOwnBefore);
    EXPECT_EQ(OwnControlChosen() ? S_OK : S_FALSE, SylvanetInitialize()) << "the decision is kept";
}

TEST_F(LiveControlTest, AttachesToTheShellControlsWindow)
{
    TestWindow parent(400, 300, true);
    CProbeSylvanet ctrl;
    ASSERT_NO_FATAL_FAILURE(CreateWithDesktop(parent, ctrl));

    HWND hwnd = nullptr;
    ASSERT_EQ(S_OK, IUnknown_GetWindow(ctrl.GetTreeControl(), &hwnd));
    EXPECT_EQ(hwnd, ctrl.GetSafeHwnd());
    // Looks in the permanent handle map and makes no temporary wrapper, so a match proves that
    // ctrl itself is attached to the window.
    EXPECT_EQ(&ctrl, CWnd::FromHandlePermanent(hwnd));
    EXPECT_EQ(parent.Handle(), ::GetParent(hwnd));
    ASSERT_NE(nullptr, ctrl.m_pTreeView);
    char szClass[32] = "";
    ::GetClassNameA(ctrl.m_pTreeView->GetSafeHwnd(), szClass, sizeof szClass);
    EXPECT_STREQ("SysTreeView32", szClass);
    // The nesting is parent, control window, tree view: ctrl is attached to the middle window and
    // m_pTreeView to the inner one.
    EXPECT_EQ(hwnd, ::GetParent(ctrl.m_pTreeView->GetSafeHwnd()));
    EXPECT_GT(::SendMessageA(ctrl.m_pTreeView->GetSafeHwnd(), TVM_GETCOUNT, 0, 0), 0) << "the desktop root shows";
    EXPECT_GE(SylvanetObjectCount(), 1) << "the sink lives while the control does";
}

TEST_F(LiveControlTest, F5KeyPressReachesRefreshOnce)
{
    TestWindow parent(400, 300, true);
    CProbeSylvanet ctrl;
    ASSERT_NO_FATAL_FAILURE(CreateWithDesktop(parent, ctrl));
    ASSERT_NE(nullptr, ctrl.m_pTreeView);
    HWND hwndTree = ctrl.m_pTreeView->GetSafeHwnd();
    ::SetForegroundWindow(parent.Handle());
    ::SetFocus(hwndTree);
    PumpUntil([&] { return ::GetFocus() == hwndTree; }, 5000);
    ASSERT_EQ(hwndTree, ::GetFocus());

    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = VK_F5;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(2u, SendInput(2, inputs, sizeof(INPUT)));
    PumpUntil([&] { return ctrl.m_nRefreshCalls > 0; }, 5000);
    EXPECT_EQ(1, ctrl.m_nRefreshCalls);

    // Another key does not refresh: the F5 after it, read in order, shows it was read.
    INPUT keys[4] = {inputs[0], inputs[1], inputs[0], inputs[1]};
    keys[0].ki.wVk = keys[1].ki.wVk = VK_DOWN;
    ASSERT_EQ(4u, SendInput(4, keys, sizeof(INPUT)));
    PumpUntil([&] { return ctrl.m_nRefreshCalls > 1; }, 5000);
    EXPECT_EQ(2, ctrl.m_nRefreshCalls);
}

TEST_F(LiveControlTest, ClosingTheWindowReleasesEverything)
{
    TestWindow parent(400, 300, true);
    CProbeSylvanet ctrl;
    ASSERT_NO_FATAL_FAILURE(CreateWithDesktop(parent, ctrl));
    INameSpaceTreeControl2* pTree = ctrl.GetTreeControl();
    pTree->AddRef();
    HWND hwnd = ctrl.GetSafeHwnd();

    parent.Destroy();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, ctrl.m_pTree.p);
    EXPECT_EQ(nullptr, ctrl.m_pEvents);
    EXPECT_EQ(nullptr, ctrl.m_pTreeView);
    EXPECT_EQ(0u, ctrl.m_dwAdviseCookie);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    EXPECT_EQ(nullptr, ctrl.GetSafeHwnd());
    EXPECT_EQ(0u, pTree->Release()) << "the shell control is still held";
    PumpUntil([&] { return SylvanetObjectCount() == 0 && ShellTreeLiveObjects() == m_nOwnBefore; }, 2000);
    EXPECT_EQ(0, SylvanetObjectCount()) << "a sink or filter of ours is still alive";
    EXPECT_EQ(m_nOwnBefore, ShellTreeLiveObjects());
}

// A second Create on the live control fails and leaves the first shell control working:
// its tree still shows the root, and closing the window still releases everything.
TEST_F(LiveControlTest, SecondCreateLeavesTheFirstControlWorking)
{
    TestWindow parent(400, 300, true);
    CProbeSylvanet ctrl;
    ASSERT_NO_FATAL_FAILURE(CreateWithDesktop(parent, ctrl));
    INameSpaceTreeControl2* pFirst = ctrl.GetTreeControl();
    HWND hwnd = ctrl.GetSafeHwnd();
    const HWND hwndFirstChild = ::GetWindow(parent.Handle(), GW_CHILD);

    RECT rc = {0, 0, 400, 300};
    SetLastError(0);
    EXPECT_FALSE(ctrl.Create(rc, parent.Wnd(), kDemoStyles, NSTCS2_DEFAULT));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_INITIALIZED), GetLastError());
    EXPECT_EQ(pFirst, ctrl.GetTreeControl().p);
    EXPECT_EQ(hwnd, ctrl.GetSafeHwnd());
    EXPECT_EQ(nullptr, ::GetWindow(hwndFirstChild, GW_HWNDNEXT)) << "no second shell control window in the parent";
    CComPtr<IShellItemArray> pRoots;
    ASSERT_EQ(S_OK, ctrl.GetTreeControl()->GetRootItems(&pRoots));
    DWORD nRoots = 0;
    pRoots->GetCount(&nRoots);
    EXPECT_EQ(1u, nRoots);
    pRoots.Release();

    parent.Destroy();
    PumpUntil([&] { return SylvanetObjectCount() == 0 && ShellTreeLiveObjects() == m_nOwnBefore; }, 2000);
    EXPECT_EQ(0, SylvanetObjectCount()) << "a sink or filter of ours is still alive";
    EXPECT_EQ(m_nOwnBefore, ShellTreeLiveObjects());
}
