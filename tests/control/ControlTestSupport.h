// What the control suites share: a top-level test window, a message pump,
// a probe that shows CSylvanet's protected members, and COM helpers.
#pragma once
#include "Sylvanet.h"
#include <gtest/gtest.h>
#include <string>
#include "TestFiles.h"

// A plain top-level window for a control to live in; destroyed with the test.
// Hidden unless asked: without a window manager, destroying a shown top-level
// window costs Wine seconds.
class TestWindow {
public:
    explicit TestWindow(int cx = 320, int cy = 240, bool bVisible = false);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    CWnd* Wnd() { return &m_wnd; }
    void Destroy();

private:
    HWND m_hwnd = nullptr;
    CWnd m_wnd;
};

// Dispatches every queued message, for `ms` milliseconds at least.
void PumpMessages(DWORD ms = 0);

// CSylvanet with its members readable by the tests.
class CProbeSylvanet : public CSylvanet {
public:
    using CSylvanet::m_bAllowDragDrop;
    using CSylvanet::m_bShowCompressedInColor;
    using CSylvanet::m_bShowEncryptedInColor;
    using CSylvanet::m_clrCompressed;
    using CSylvanet::m_clrEncrypted;
    using CSylvanet::m_dwAdviseCookie;
    using CSylvanet::m_dwDriveTypesToHide;
    using CSylvanet::m_dwFileAttributesToHide;
    using CSylvanet::m_dwFolderAttributesToHide;
    using CSylvanet::m_FilenameMasks;
    using CSylvanet::m_pEvents;
    using CSylvanet::m_pTree;
    using CSylvanet::m_pTreeView;

    int m_nRefreshCalls = 0;
    void Refresh() override { ++m_nRefreshCalls; }
};

// The reference count an object has now (AddRef then Release).
ULONG RefCount(IUnknown* p);

// Hex text of a code, for messages: "0x80004005".
std::string HrText(HRESULT hr);

// Whether this process uses our namespace tree control rather than the system's.
bool OwnControlChosen();
