// A demo application whose newest document window runs on the recording fake of the
// shell control, so a test sees every call a command makes and can make any of them fail.
#pragma once
#include "DemoTestSupport.h"
#include "FakeShellControl.h"
#include "FakeShellItem.h"

class FakeWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Started());
        ASSERT_TRUE(m_scope.Registered());
        m_app.Command(ID_FILE_NEW);
        m_pView = m_app.ActiveView();
        ASSERT_NE(nullptr, m_pView);
        ASSERT_EQ(State().hwnd, m_pView->m_ctrlTree.GetSafeHwnd()) << "the new window runs on the fake";
        m_root = ItemText(m_pView->m_ctrlTree.m_pRootItem);
        State().ClearCalls();
    }

    FakeShellState& State() { return m_scope.State(); }
    CSylvanetDemoCtrl& Tree() { return m_pView->m_ctrlTree; }

    // The calls to the shell control, without the window queries that focus changes make.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (const std::string& line : State().calls)
            if (line != "GetWindow()")
                calls.push_back(line);
        return calls;
    }
    bool Called(const std::string& line)
    {
        for (const std::string& call : Calls())
            if (call == line)
                return true;
        return false;
    }
    bool CalledPrefix(const std::string& prefix)
    {
        for (const std::string& call : Calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    std::string AppendRootLine(const char* flags) { return "AppendRoot(" + m_root + ", " + flags + ", 0x2, filter)"; }

    DemoApp m_app;
    FakeShellControlScope m_scope;
    CSylvanetDemoView* m_pView = nullptr;
    std::string m_root;   // the desktop, as the fake writes it
};
