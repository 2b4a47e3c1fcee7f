// Faults: every call of the shell control failed in turn while a window is created, while
// its tree is rebuilt and during every command; failed allocations of the sink and the
// filter; and a shell control that calls the sink and the filters after the window is gone.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <set>
#include "FailAlloc.h"
#include "FakeWindowTest.h"
#include "ShellTree.h"
#include "StressSupport.h"

namespace {

const HRESULT kFault = static_cast<HRESULT>(0x8004CAFE);

std::string MethodOf(const std::string& call)
{
    return call.substr(0, call.find('('));
}

class StressFaults : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Started());
        ASSERT_TRUE(m_scope.Registered());
        CloseAll();
        m_start = OurLiveObjects();
        m_itemA = MakeFakeFileItem(L"C:\\fault\\A");
        m_itemB = MakeFakeFileItem(L"C:\\fault\\B");
        m_parent = MakeFakeFileItem(L"C:\\fault");
    }
    void TearDown() override
    {
        CloseAll();
        m_itemA.Release();
        m_itemB.Release();
        m_parent.Release();
        EXPECT_EQ(0, State().liveControls) << "a shell control was not released";
        EXPECT_EQ(m_start, OurLiveObjects()) << "a sink, filter or item is still alive: " << SylvanetObjectCount()
                                       << " sinks and filters, " << FakeShellItemLiveObjects() << " fake items, "
                                       << ShellTreeLiveObjects() << " shell-tree objects";
    }

    FakeShellState& State() { return m_scope.State(); }

    // A new document window on the fake, with two selected items, the first expanded and
    // with a parent; null when it did not open.
    CSylvanetDemoView* OpenWindow()
    {
        State().failures.clear();
        State().hrCreate = S_OK;
        State().selection = {m_itemA, m_itemB};
        State().itemStates[ItemText(m_itemA.p)] = NSTCIS_SELECTED | NSTCIS_EXPANDED;
        State().parents[ItemText(m_itemA.p)] = m_parent;
        m_app.Command(ID_FILE_NEW);
        CSylvanetDemoView* pView = m_app.ActiveView();
        if (pView && pView->m_ctrlTree.GetSafeHwnd() != State().hwnd)
            return nullptr;
        State().ClearCalls();
        return pView;
    }

    // Closes every window and drops what the fake's record still holds of them.
    void CloseAll()
    {
        State().failures.clear();
        State().hrCreate = S_OK;
        for (int i = 0; i < 50 && m_app.ChildCount() > 0; ++i)
            RunAnswering([&] { m_app.Command(ID_FILE_CLOSE); });
        State().advised.Release();
        State().site.Release();
        State().roots.clear();
        State().filters.clear();
        State().selection.clear();
        State().selectionArray.Release();
        State().parents.clear();
        State().itemStates.clear();
    }

    std::set<std::string> MethodsCalled()
    {
        std::set<std::string> methods;
        for (const std::string& call : State().calls)
            methods.insert(MethodOf(call));
        return methods;
    }
    int CallsTo(const std::string& method)
    {
        int n = 0;
        for (const std::string& call : State().calls)
            n += MethodOf(call) == method;
        return n;
    }
    void Fail(const std::string& method)
    {
        if (method == "CreateInstance")
            State().hrCreate = kFault;
        else
            State().failures[method] = kFault;
        ++Figures().faults;
    }

    DemoApp m_app;
    FakeShellControlScope m_scope;
    CComPtr<IShellItem> m_itemA, m_itemB, m_parent;
    LONG m_start = 0;   // alive before the test (left by an earlier fault)
};

// Opening a window: a failure of a call the creation depends on leaves no window and
// nothing alive; a failure of a call whose result is ignored still opens a working window.
TEST_F(StressFaults, EveryShellCallFailedWhileAWindowOpens)
{
    State().ClearCalls();
    ASSERT_NE(nullptr, OpenWindow());
    // OpenWindow forgets the calls of the creation; run it once more, recorded.
    CloseAll();
    State().ClearCalls();
    m_app.Command(ID_FILE_NEW);
    std::set<std::string> methods = MethodsCalled();
    CloseAll();
    const std::set<std::string> fatal = {"CreateInstance", "Initialize", "GetWindow", "TreeAdvise", "SetSite",
                                         "AppendRoot"};
    for (const std::string& method : fatal)
        EXPECT_TRUE(methods.count(method)) << method << " is not called by creation:\n" << State().CallText();

    for (const std::string& method : methods) {
        SCOPED_TRACE("failing " + method);
        const LONG before = OurLiveObjects();
        State().selection = {m_itemA};
        Fail(method);
        int messages = RunAnswering([&] { m_app.Command(ID_FILE_NEW); });
        const bool opened = m_app.ChildCount() == 1;

        EXPECT_EQ(!fatal.count(method), opened);
        if (opened) {
            EXPECT_EQ(0, messages) << "a window that opened reports nothing";
            State().failures.clear();
            CSylvanetDemoView* pView = m_app.ActiveView();
            ASSERT_NE(nullptr, pView);
            EXPECT_EQ(S_OK, pView->m_ctrlTree.PopulateTree()) << "the window works once the fault is gone";
        } else {
            EXPECT_LE(messages, 1) << "at most the framework's own report";
            EXPECT_FALSE(State().site) << "the shell control keeps the sink of a window that never opened";
            if (State().advised) {
                auto* pSink = static_cast<CNameSpaceTreeControlEvents*>(
                    reinterpret_cast<INameSpaceTreeControlEvents*>(State().advised.p));
                EXPECT_EQ(nullptr, pSink->m_pOwner) << "the kept sink points at the freed control";
            }
        }
        CloseAll();
        EXPECT_EQ(0, State().liveControls);
        EXPECT_EQ(before, OurLiveObjects());
    }
}

// A rebuild with two selected items, the first expanded: each failure gives the code and
// the tree state that the rebuild's steps promise.
TEST_F(StressFaults, EveryShellCallFailedDuringARebuild)
{
    struct Case {
        const char* method;
        HRESULT hr;
        int appendRoots;       // AppendRoot calls
        int selects;           // SetItemState calls
        size_t roots;          // roots afterwards
    };
    const Case cases[] = {
        {"GetSelectedItems", S_OK, 1, 0, 1},    // no array: nothing to reselect
        {"GetItemState", S_OK, 1, 2, 1},        // nothing known expanded: select only
        {"RemoveAllRoots", S_OK, 1, 3, 2},      // ignored; the fake keeps the old root
        {"AppendRoot", kFault, 1, 0, 0},        // the tree stays without roots
        {"SetItemState", kFault, 1, 1, 1},      // the first failure ends the reselection
        {"EnsureItemVisible", kFault, 1, 2, 1},
    };
    CSylvanetDemoView* pView = OpenWindow();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(S_OK, pView->m_ctrlTree.PopulateTree());
    std::set<std::string> methods = MethodsCalled();
    CloseAll();
    for (const Case& c : cases)
        EXPECT_TRUE(methods.count(c.method)) << c.method;

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("failing ") + c.method);
        pView = OpenWindow();
        ASSERT_NE(nullptr, pView);
        Fail(c.method);
        EXPECT_EQ(c.hr, pView->m_ctrlTree.PopulateTree());
        EXPECT_EQ(c.appendRoots, CallsTo("AppendRoot")) << State().CallText();
        EXPECT_EQ(c.selects, CallsTo("SetItemState")) << State().CallText();
        EXPECT_EQ(c.roots, State().roots.size());
        CloseAll();
    }
}

// Every command of the view, once per call it makes, with that call failing: no message,
// the window stays, a rebuild whose root could not be appended leaves no root, and the
// window works again once the fault is gone.
TEST_F(StressFaults, EveryShellCallFailedDuringEveryCommand)
{
    struct Command {
        UINT id;
        const char* caption;                 // the dialog it opens, if any
        std::function<void(HWND)> act;       // what the user does there
    };
    std::vector<Command> commands;
    for (UINT id = ID_TOOLS_SHOWFILES; id <= ID_VIEW_REFRESH; ++id)
        if (id != ID_TOOLS_FILENAMEMASK && id != ID_TOOLS_SETSELECTEDPATH && id != ID_TOOLS_SETROOTFOLDER)
            commands.push_back({id, nullptr, nullptr});
    commands.push_back({ID_TOOLS_FILENAMEMASK, "Specify the Filename Mask", [](HWND hDlg) {
                            TypeText(hDlg, IDC_MASK, "*.cpp;*.h");
                            Click(hDlg, IDOK);
                        }});
    commands.push_back({ID_TOOLS_SETSELECTEDPATH, "Specify the Path to select", [](HWND hDlg) {
                            TypeText(hDlg, IDC_PATH, "C:\\");
                            Click(hDlg, IDC_EXPAND);
                            Click(hDlg, IDOK);
                        }});

    int swept = 0, tried = 0;
    for (const Command& command : commands) {
        CSylvanetDemoView* pView = OpenWindow();
        ASSERT_NE(nullptr, pView);
        if (MenuItemText(::GetMenu(m_app.Frame()->GetSafeHwnd()), command.id).empty()) {
            CloseAll();
            continue;   // a gap between the command ids
        }
        ++tried;
        auto run = [&] {
            bool acted = false;
            int others = RunAnswering([&] { m_app.Command(command.id); },
                                      command.caption ? CaptionIs(command.caption) : nullptr, command.act, &acted);
            if (command.caption) {
                EXPECT_TRUE(acted) << "command " << command.id << " opened no dialog";
            }
            return others;
        };
        EXPECT_EQ(0, run()) << "command " << command.id;
        std::set<std::string> methods = MethodsCalled();
        CloseAll();

        for (const std::string& method : methods) {
            SCOPED_TRACE("command " + std::to_string(command.id) + ", failing " + method);
            pView = OpenWindow();
            ASSERT_NE(nullptr, pView);
            Fail(method);
            EXPECT_EQ(0, run()) << "a command reports nothing";
            EXPECT_EQ(1, m_app.ChildCount());
            if (method == "AppendRoot") {
                EXPECT_EQ(0u, State().roots.size());
            }
            if (method == "GetControlStyle" || method == "GetControlStyle2") {
                EXPECT_EQ(0, CallsTo("SetControlStyle") + CallsTo("SetControlStyle2") + CallsTo("AppendRoot"))
                    << "a style that cannot be read changes nothing:\n" << State().CallText();
            }
            if (method == "SetControlStyle" || method == "SetControlStyle2") {
                EXPECT_EQ(1, CallsTo("AppendRoot")) << "the tree is rebuilt all the same";
            }
            State().failures.clear();
            EXPECT_EQ(S_OK, pView->m_ctrlTree.PopulateTree());
            EXPECT_EQ(1u, State().roots.size());
            CloseAll();
            ++swept;
        }
    }
    std::printf("stress: faults: %d commands, %d command runs with a failing call\n", tried, swept);
}

// Out of memory for the sink while a window opens, and for the filter during a rebuild.
TEST_F(StressFaults, FailedAllocationsOfTheSinkAndTheFilter)
{
    const LONG before = OurLiveObjects();
    FailNextNothrowNew(sizeof(CNameSpaceTreeControlEvents));
    RunAnswering([&] { m_app.Command(ID_FILE_NEW); });
    EXPECT_EQ(1, DisarmNothrowNew());
    ++Figures().faults;
    EXPECT_EQ(0, m_app.ChildCount()) << "a window without its sink does not open";
    CloseAll();
    EXPECT_EQ(0, State().liveControls);
    EXPECT_EQ(before, OurLiveObjects());

    CSylvanetDemoView* pView = OpenWindow();
    ASSERT_NE(nullptr, pView);
    FailNextNothrowNew(sizeof(CNameSpaceTreeControlFilter));
    EXPECT_EQ(0, RunAnswering([&] { m_app.Command(ID_VIEW_REFRESH); }));
    EXPECT_EQ(1, DisarmNothrowNew());
    ++Figures().faults;
    EXPECT_EQ(0u, State().roots.size()) << "no filter, no root";
    FailNextNothrowNew(sizeof(CNameSpaceTreeControlFilter));
    EXPECT_EQ(E_OUTOFMEMORY, pView->m_ctrlTree.PopulateTree());
    DisarmNothrowNew();
    ++Figures().faults;
    m_app.Command(ID_VIEW_REFRESH);
    EXPECT_EQ(1u, State().roots.size()) << "the next rebuild brings the root back";
}

// A shell control that keeps the sink and the filters and calls them after the window,
// and with it the control object, is gone: fixed answers, nothing reaches freed memory.
TEST_F(StressFaults, LateCallsAfterTheWindowIsGone)
{
    CSylvanetDemoView* pView = OpenWindow();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(S_OK, pView->m_ctrlTree.PopulateTree());
    CComPtr<IUnknown> advised = State().advised;
    ASSERT_TRUE(advised);
    std::vector<CComPtr<IShellItemFilter>> filters = State().filters;
    ASSERT_FALSE(filters.empty());
    m_app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, m_app.ChildCount()) << "the view and its control are destroyed";

    CComPtr<INameSpaceTreeControlEvents> events;
    CComPtr<INameSpaceTreeControlCustomDraw> draw;
    ASSERT_HRESULT_SUCCEEDED(advised.QueryInterface(&events));
    ASSERT_HRESULT_SUCCEEDED(advised.QueryInterface(&draw));
    EXPECT_EQ(S_FALSE, events->OnItemClick(m_itemA.p, NSTCEHT_ONITEMLABEL, NSTCECT_LBUTTON));
    EXPECT_EQ(S_FALSE, events->OnKeyboardInput(WM_KEYDOWN, VK_F5, 0));
    EXPECT_EQ(S_OK, events->OnSelectionChanged(nullptr));
    void* pv = &pv;
    EXPECT_EQ(E_NOTIMPL, events->OnBeforeContextMenu(m_itemA.p, IID_IContextMenu, &pv));
    EXPECT_EQ(nullptr, pv);
    LRESULT lres = 12345;
    RECT rc = {};
    EXPECT_EQ(E_NOTIMPL, draw->PrePaint(nullptr, &rc, &lres));
    EXPECT_EQ(12345, lres);

    for (auto& filter : filters) {
        auto* pFilter = static_cast<CNameSpaceTreeControlFilter*>(filter.p);
        ASSERT_EQ(nullptr, pFilter->m_pOwner) << "a filter still points at the destroyed control";
        EXPECT_EQ(S_OK, filter->IncludeItem(m_itemA.p));
        SHCONTF flags = SHCONTF_FOLDERS;
        EXPECT_EQ(E_NOTIMPL, filter->GetEnumFlagsForItem(m_itemA.p, &flags));
    }
    events.Release();
    draw.Release();
    advised.Release();
    filters.clear();
}

} // namespace
