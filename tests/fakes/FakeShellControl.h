// A recording fake of the shell's namespace tree control. While a
// FakeShellControlScope lives, CoCreateInstance(CLSID_NamespaceTreeControl)
// makes fakes that write every call, with its arguments, into the scope's
// state, answer from data the test put there and fail the calls it names.
#pragma once
#include <windows.h>
#include <shobjidl.h>
#include <atlbase.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FakeShellState {
    // What the fakes were asked, one line per call, such as
    // "Initialize(hwnd:00010086, {0,0,200,100}, 0x10001289)". Items appear by
    // ItemText, windows by HwndText, interface arguments by the face they are.
    std::vector<std::string> calls;

    // Failures to answer: keyed by a whole call line or by a method name
    // ("Initialize"); a whole line wins. CoCreateInstance itself fails with
    // hrCreate.
    std::map<std::string, HRESULT> failures;
    HRESULT hrCreate = S_OK;

    // Window made by Initialize, and whether it gets a "SysTreeView32" child.
    bool createTreeView = true;
    HWND hwnd = nullptr;
    HWND hwndTreeView = nullptr;
    bool answerNullWindow = false;   // GetWindow succeeds but hands out no window

    DWORD cookie = 0x5EED;                                     // what TreeAdvise hands out
    CComPtr<IUnknown> advised;                  // the sink last advised: the state keeps it
    CComPtr<IUnknown> site;                     // the current site
    std::vector<CComPtr<IShellItem>> roots;     // appended roots, in order
    std::vector<CComPtr<IShellItemFilter>> filters;   // the filter given with each root

    // Data that the queries answer from.
    std::vector<CComPtr<IShellItem>> selection;              // GetSelectedItems
    CComPtr<IShellItemArray> selectionArray;                 // when set, handed out instead
    std::map<std::string, NSTCITEMSTATE> itemStates;                        // GetItemState, by ItemText
    std::map<std::string, CComPtr<IShellItem>> parents;     // GetNextItem(NSTCGNI_PARENT)
    NSTCSTYLE style = 0;
    NSTCSTYLE2 style2 = NSTCS2_DEFAULT;

    LONG liveControls = 0;   // fake controls not yet released

    // The calls joined one per line, for assertion messages.
    std::string CallText() const;
    // Clears the record of calls (not the data).
    void ClearCalls() { calls.clear(); }
};

// Registers the fake for CLSID_NamespaceTreeControl in place of ours for its
// lifetime, then puts ours back.
class FakeShellControlScope {
public:
    FakeShellControlScope();
    ~FakeShellControlScope();
    FakeShellControlScope(const FakeShellControlScope&) = delete;
    FakeShellControlScope& operator=(const FakeShellControlScope&) = delete;

    FakeShellState& State() { return *m_state; }
    [[nodiscard]] bool Registered() const { return m_cookie != 0; }

private:
    std::shared_ptr<FakeShellState> m_state;
    DWORD m_cookie = 0;
    IClassFactory* m_factory = nullptr;
};

// How recordings show a window handle: "hwnd:XXXXXXXX", or "null".
std::string HwndText(HWND hwnd);
// Lines joined one per line, to compare an expected sequence with CallText().
std::string JoinLines(const std::vector<std::string>& lines);
