// CDialog::DoModal driven from a timer: the test finds the running dialog,
// reads what OnInitDialog put into the controls, types into them and ends the
// dialog with OK, Cancel, Enter or Esc; data exchange runs both ways, and the
// dialog opens centred over its owner unless OnInitDialog placed it.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "WndTestRes.h"

namespace {

// Opens real dialogs and checks their results, data exchange, ownership and placement. DoModal
// blocks the test, so RunDriven stores a list of steps and starts a timer before calling it; the
// dialog's own message loop then fires Tick, which finds the dialog window and runs the next step
// on it. Steps, index and tick count are globals because a timer callback gets no user data, so
// only one driven dialog can run at a time. The DataExchange tests need no timer: they create
// modeless dialogs and call UpdateData themselves.
class CTestDlg : public CDialog {
public:
    explicit CTestDlg(CWnd* pParent = nullptr, UINT nID = IDD_TESTDLG) : CDialog(nID, pParent) {}

    // Serves both directions: members to controls when the dialog opens, controls to members on
    // OK. The order shows on failure, since a bad number stops the exchange after the name was
    // stored and before the flag is read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_NAME, m_sName);
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
    }
    void OnOK() override
    {
        // Logged before the base call, so an OK whose exchange fails is recorded as well.
        m_calls.push_back("OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_calls.push_back("OnCancel");
        CDialog::OnCancel();
    }

    CString m_sName;
    int m_nNumber = 0;
    BOOL m_bFlag = FALSE;
    std::vector<std::string> m_calls;
};

// What the timer does, one step per tick, with the dialog window.
using Step = std::function<void(HWND hDlg)>;
std::vector<Step> g_steps;
size_t g_nextStep = 0;
// Counts only the ticks that found a dialog. At 20 ms a tick, the limit of 200 is about four
// seconds.
int g_ticks = 0;

// "#32770" is the window class of system dialogs. TRUE continues the enumeration and FALSE ends
// it, so the first dialog found on the thread is the one used.
BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = {};
    ::GetClassName(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "#32770") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    // Stays null while no dialog exists yet; such early ticks use up neither a step nor the tick
    // limit.
    HWND hDlg = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&hDlg));
    if (hDlg == nullptr)
        return;
    // A dialog that never closes would hang the suite.
    if (++g_ticks > 200 || g_nextStep >= g_steps.size()) {
        ::EndDialog(hDlg, 999);
        // Also reached when the steps have run out and the dialog is still open. DoModal then
        // returns 999, which fails a test that compares the result.
        return;
    }
    // The index advances before the step is called, so a tick that arrives while a step is still
    // running takes the next step and does not repeat this one.
    g_steps[g_nextStep++](hDlg);
}

INT_PTR RunDriven(CDialog& dlg, std::vector<Step> steps)
{
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_ticks = 0;
    // Without a window the id passed in is ignored and SetTimer returns a new one, which KillTimer
    // needs. The timer messages are dispatched by whatever loop runs on this thread, here the
    // dialog's.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &Tick);
    const INT_PTR result = dlg.DoModal();
    ::KillTimer(nullptr, timer);
    return result;
}

std::string Text(HWND hDlg, int nID)
{
    char sz[128] = {};
    ::GetDlgItemText(hDlg, nID, sz, sizeof(sz));
    return sz;
}

enum class End { OkButton, CancelButton, EnterKey, EscKey };

// The button clicks are sent and have been handled when this returns. The keys are posted, because
// it is the dialog's message loop that turns Enter and Esc into IDOK and IDCANCEL, and it sees
// only queued messages.
void Finish(HWND hDlg, End how)
{
    switch (how) {
    case End::OkButton:
        ::SendMessage(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
        break;
    case End::CancelButton:
        ::SendMessage(::GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
        break;
    case End::EnterKey:
        ::PostMessage(::GetDlgItem(hDlg, IDC_NAME), WM_KEYDOWN, VK_RETURN, 0);
        break;
    case End::EscKey:
        ::PostMessage(::GetDlgItem(hDlg, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    }
}

TEST(Dialog, DoModalExchangesDataOnOkAndNothingOnCancel)
{
    struct Case {
        End how;
        INT_PTR result;
        const char* call;
        bool exchanged;
    };
    const Case cases[] = {
        {End::OkButton, IDOK, "OnOK", true},
        {End::EnterKey, IDOK, "OnOK", true},
        {End::CancelButton, IDCANCEL, "OnCancel", false},
        {End::EscKey, IDCANCEL, "OnCancel", false},
    };
    for (const Case& c : cases) {
        CTestDlg dlg;
        dlg.m_sName = "initial";
        dlg.m_nNumber = -12;
        dlg.m_bFlag = TRUE;
        std::string shownName, shownNumber;
        UINT shownFlag = 0;
        // Reads the controls before overwriting them, so one step covers both directions. The
        // captured locals stay valid because RunDriven returns only after the dialog has ended.
        const INT_PTR result = RunDriven(dlg, {[&](HWND hDlg) {
            shownName = Text(hDlg, IDC_NAME);
            shownNumber = Text(hDlg, IDC_NUMBER);
            shownFlag = ::IsDlgButtonChecked(hDlg, IDC_FLAG);
            ::SetDlgItemText(hDlg, IDC_NAME, "typed");
            ::SetDlgItemText(hDlg, IDC_NUMBER, " 345 ");
            ::CheckDlgButton(hDlg, IDC_FLAG, BST_UNCHECKED);
            Finish(hDlg, c.how);
        }});
        const int n = static_cast<int>(c.how);
        EXPECT_EQ(c.result, result) << n;
        // Comparing the whole list also rules out a second call or a call of the other handler.
        EXPECT_EQ(std::vector<std::string>{c.call}, dlg.m_calls) << n;
        EXPECT_EQ("initial", shownName) << n;
        EXPECT_EQ("-12", shownNumber) << n;
        EXPECT_EQ(UINT(BST_CHECKED), shownFlag) << n;
        EXPECT_STREQ(c.exchanged ? "typed" : "initial", dlg.m_sName) << n;
        // The typed text was " 345 ", so surrounding blanks must be accepted. After a cancel the
        // member still holds -12.
        EXPECT_EQ(c.exchanged ? 345 : -12, dlg.m_nNumber) << n;
        EXPECT_EQ(c.exchanged ? FALSE : TRUE, dlg.m_bFlag) << n;
        EXPECT_EQ(nullptr, dlg.m_hWnd) << n;
    }
}

TEST(Dialog, NumberThatDoesNotParseKeepsTheDialogOpen)
{
    CTestDlg dlg;
    dlg.m_sName = "kept";
    dlg.m_nNumber = 5;
    bool stillOpen = false;
    // OK in the first step fails on "12x" and leaves the dialog running, so a later tick can find
    // it and run the second step. The result is therefore the IDCANCEL of that step.
    const INT_PTR result = RunDriven(dlg, {
        [&](HWND hDlg) {
            ::SetDlgItemText(hDlg, IDC_NAME, "changed");
            ::SetDlgItemText(hDlg, IDC_NUMBER, "12x");
            Finish(hDlg, End::OkButton);
        },
        [&](HWND hDlg) {
            stillOpen = ::IsWindow(hDlg) != FALSE;
            Finish(hDlg, End::CancelButton);
        },
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(5, dlg.m_nNumber);
    // The exchange runs in order: the name before the bad number was taken.
    EXPECT_STREQ("changed", dlg.m_sName);
}

// Exchanges IDC_NUMBER with a member of one of the numeric types.
class CNumberDlg : public CDialog {
public:
    enum Kind { kInt, kUint, kLong, kDword };
    explicit CNumberDlg(Kind kind) : CDialog(IDD_TESTDLG), m_kind(kind) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        switch (m_kind) {
        case kInt: DDX_Text(pDX, IDC_NUMBER, m_int); break;
        case kUint: DDX_Text(pDX, IDC_NUMBER, m_uint); break;
        case kLong: DDX_Text(pDX, IDC_NUMBER, m_long); break;
        case kDword: DDX_Text(pDX, IDC_NUMBER, m_dword); break;
        }
    }
    // long long holds the full range of all four types, from -2147483648 to 4294967295, so one
    // expected column serves every kind.
    long long Value() const
    {
        switch (m_kind) {
        case kInt: return m_int;
        case kUint: return m_uint;
        case kLong: return m_long;
        default: return m_dword;
        }
    }
    Kind m_kind;
    // The members start at 1 because no accepted text in the test yields 1; an untouched member
    // can then be told from a stored value.
    int m_int = 1;
    UINT m_uint = 1;
    long m_long = 1;
    DWORD m_dword = 1;
};

TEST(DataExchange, NumbersParseWithinTheirTypeOrFail)
{
    struct Case {
        CNumberDlg::Kind kind;
        const char* text;
        BOOL ok;
        long long value;   // 1 (unchanged) when the exchange fails
    };
    // The texts sit at the limits: 2147483648 is one more than the largest int, and 4294967295 is
    // the largest 32-bit unsigned value. 4294967296 must fail rather than wrap round to 0. An
    // empty text and a fraction fail as well.
    const Case cases[] = {
        {CNumberDlg::kInt, "-7", TRUE, -7},
        {CNumberDlg::kInt, " 42 ", TRUE, 42},
        {CNumberDlg::kInt, "2147483648", FALSE, 1},
        {CNumberDlg::kInt, "", FALSE, 1},
        {CNumberDlg::kInt, "3.5", FALSE, 1},
        {CNumberDlg::kUint, "4294967295", TRUE, 4294967295LL},
        {CNumberDlg::kUint, "-1", FALSE, 1},
        {CNumberDlg::kLong, "-2147483648", TRUE, -2147483648LL},
        {CNumberDlg::kDword, "abc", FALSE, 1},
        {CNumberDlg::kDword, "4294967296", FALSE, 1},
    };
    for (const Case& c : cases) {
        CNumberDlg dlg(c.kind);
        ASSERT_TRUE(dlg.Create(IDD_TESTDLG));
        // Replaces the 1 that the exchange put into the control when Create opened the dialog.
        dlg.SetDlgItemText(IDC_NUMBER, c.text);
        EXPECT_EQ(c.ok, dlg.UpdateData(TRUE)) << c.kind << " '" << c.text << "'";
        EXPECT_EQ(c.value, dlg.Value()) << c.kind << " '" << c.text << "'";
        dlg.DestroyWindow();
    }
}

TEST(DataExchange, MembersReachTheControlsAndAMissingControlFails)
{
    CNumberDlg dlg(CNumberDlg::kUint);
    // Larger than the signed maximum of 2147483647, so formatting it as a signed number would show
    // -294967296.
    dlg.m_uint = 4000000000u;
    ASSERT_TRUE(dlg.Create(IDD_TESTDLG));
    CString shown;
    dlg.GetDlgItemText(IDC_NUMBER, shown);
    EXPECT_STREQ("4000000000", shown) << "OnInitDialog puts the members into the controls";
    dlg.DestroyWindow();

    // A control id that the template lacks fails the exchange instead of crashing.
    struct CMissingDlg : CDialog {
        CMissingDlg() : CDialog(IDD_TESTDLG) {}
        void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 4321, m_s); }
        CString m_s;
    } missing;
    EXPECT_FALSE(missing.Create(IDD_TESTDLG)) << "OnInitDialog ends a dialog whose exchange fails";
    missing.DestroyWindow();
}

class CRadioDlg : public CDialog {
public:
    CRadioDlg() : CDialog(IDD_RADIODLG) {}
    // The id names the first button of the group. The member is the zero-based position of the
    // checked button in that group, or -1 when none is checked.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, IDC_RADIO1, m_nChoice); }
    int m_nChoice = -1;
};

TEST(DataExchange, RadioGroupIndexBothWays)
{
    struct Case {
        int loaded;          // member before Create
        UINT shownChecked;   // the button that shows checked, 0: none
        UINT userChecks;     // what the user then checks, 0: nothing
        int saved;
    };
    // In the first row, 2 shows the third button checked and picking the first one saves 0. In the
    // last row, checking IDC_AFTER leaves IDC_RADIO2 checked, so 1 is saved.
    const Case cases[] = {
        {2, IDC_RADIO3, IDC_RADIO1, 0},
        {0, IDC_RADIO1, IDC_RADIO2, 1},
        {-1, 0, 0, -1},
        {1, IDC_RADIO2, IDC_AFTER, 1},   // a button of the next group does not count
    };
    for (const Case& c : cases) {
        CRadioDlg dlg;
        dlg.m_nChoice = c.loaded;
        ASSERT_TRUE(dlg.Create(IDD_RADIODLG));
        for (UINT id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3})
            EXPECT_EQ(id == c.shownChecked, dlg.IsDlgButtonChecked(id) == BST_CHECKED) << c.loaded << " " << id;
        if (c.userChecks != 0)
            dlg.CheckDlgButton(c.userChecks, BST_CHECKED);
        // CheckDlgButton leaves the previously checked button as it was; CheckRadioButton clears
        // the others in the range, as a real click would. IDC_AFTER lies outside that range and is
        // left out.
        if (c.userChecks != 0 && c.userChecks != IDC_AFTER)
            dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, c.userChecks);
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(c.saved, dlg.m_nChoice) << c.loaded;
        dlg.DestroyWindow();
    }
}

// Global because the hook is a plain function pointer, so the lambda assigned to it cannot capture
// a local window.
CWnd* g_mainWnd = nullptr;

TEST(Dialog, OwnerIsTheParentElseTheMainWindowAndIsDisabledMeanwhile)
{
    CWnd owner;
    RECT rc = {0, 0, 200, 200};
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, rc, nullptr, 0));
    FwAppHooks& hooks = FwGetAppHooks();
    // Put back at the end; otherwise later dialogs without a parent would be given the address of
    // this test's local window.
    CWnd* (*const savedMainWnd)() = hooks.mainWnd;
    for (bool asParent : {true, false}) {
        // Only one source names the owner in each pass: the constructor argument first, with no
        // main window, then the main window hook with a null parent.
        g_mainWnd = asParent ? nullptr : &owner;
        hooks.mainWnd = [] { return g_mainWnd; };
        CTestDlg dlg(asParent ? &owner : nullptr);
        BOOL enabledDuring = TRUE;
        HWND ownerSeen = nullptr;
        const INT_PTR result = RunDriven(dlg, {[&](HWND hDlg) {
            enabledDuring = owner.IsWindowEnabled();
            ownerSeen = ::GetWindow(hDlg, GW_OWNER);
            Finish(hDlg, End::CancelButton);
        }});
        EXPECT_EQ(IDCANCEL, result) << asParent;
        EXPECT_FALSE(enabledDuring) << asParent;
        EXPECT_EQ(owner.m_hWnd, ownerSeen) << asParent;
        EXPECT_TRUE(owner.IsWindowEnabled()) << asParent;
    }
    hooks.mainWnd = savedMainWnd;
    owner.DestroyWindow();
}

// A dialog that may place itself in OnInitDialog, as an application's may.
class CPlacedDlg : public CTestDlg {
public:
    // Keeps the pointer and does not copy the point, so the point must outlive the dialog. Null
    // means that the dialog does not move itself.
    CPlacedDlg(CWnd* pParent, const POINT* pMoveTo) : CTestDlg(pParent), m_pMoveTo(pMoveTo) {}
    BOOL OnInitDialog() override
    {
        CTestDlg::OnInitDialog();
        // SWP_NOSIZE makes the two zero sizes ignored, so only the position changes.
        if (m_pMoveTo != nullptr)
            SetWindowPos(nullptr, m_pMoveTo->x, m_pMoveTo->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    const POINT* m_pMoveTo;
};

TEST(Dialog, OpensCentredOverItsOwnerUnlessOnInitDialogPlacedIt)
{
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfo(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT work = mi.rcWork;
    const POINT placed = {work.left + 17, work.top + 23};
    struct Case {
        const char* name;
        RECT owner;            // relative to the work area's top-left corner
        const POINT* moveTo;   // where OnInitDialog puts the dialog, if anywhere
    };
    // The first owner has its centre at 450, 350 from the work area's corner. The last one has it
    // at -150, -100, so a centred dialog would start off the screen and has to be moved back to
    // the edge.
    const Case cases[] = {
        {"left alone", {200, 150, 700, 550}, nullptr},
        {"placed by OnInitDialog", {200, 150, 700, 550}, &placed},
        {"owner over the top-left edge", {-400, -300, 100, 100}, nullptr},
    };
    for (const Case& c : cases) {
        CWnd owner;
        RECT rc = c.owner;
        ::OffsetRect(&rc, work.left, work.top);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, rc, nullptr, 0)) << c.name;
        owner.ShowWindow(SW_SHOWNOACTIVATE);
        CPlacedDlg dlg(&owner, c.moveTo);
        RECT rcDlg = {};
        RunDriven(dlg, {[&](HWND hDlg) {
            ::GetWindowRect(hDlg, &rcDlg);
            Finish(hDlg, End::CancelButton);
        }});
        if (c.moveTo != nullptr) {
            EXPECT_EQ(placed.x, rcDlg.left) << c.name;
            EXPECT_EQ(placed.y, rcDlg.top) << c.name;
        } else {
            // Centred over the owner, but never with the caption off the screen.
            const int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
            // With an owner from 200 to 700 and a dialog 300 wide, for example, (200 + 700 - 300)
            // / 2 gives 300, which leaves 100 on either side. A result beyond the work area's edge
            // is replaced by the edge.
            const LONG x = std::max<LONG>(work.left, (rc.left + rc.right - cx) / 2);
            const LONG y = std::max<LONG>(work.top, (rc.top + rc.bottom - cy) / 2);
            EXPECT_EQ(x, rcDlg.left) << c.name;
            EXPECT_EQ(y, rcDlg.top) << c.name;
        }
        owner.DestroyWindow();
    }
}

// Answers TRUE only to WM_INITDIALOG, which lets the system set the default focus; other messages
// get the default handling.
INT_PTR CALLBACK PlainDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

TEST(Dialog, ChildDialogStaysWhereItsTemplatePutsIt)
{
    CWnd parent;
    RECT rc = {0, 0, 400, 300};
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, rc, nullptr, 0));
    // The system itself creates the same template first, and its rectangle is the reference. The
    // test so needs no fixed pixel values, which would depend on the dialog font.
    HWND hPlain = ::CreateDialogParam(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CHILDDLG), parent.m_hWnd,
                                      &PlainDlgProc, 0);
    ASSERT_NE(nullptr, hPlain);
    RECT rcPlain = {};
    ::GetWindowRect(hPlain, &rcPlain);
    ::DestroyWindow(hPlain);
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_CHILDDLG, &parent));
    RECT rcDlg = {};
    ::GetWindowRect(dlg.m_hWnd, &rcDlg);
    // Both rectangles are in screen coordinates, so this compares size as well as position.
    EXPECT_TRUE(::EqualRect(&rcPlain, &rcDlg)) << "dialog manager " << rcPlain.left << "," << rcPlain.top
                                               << ", ours " << rcDlg.left << "," << rcDlg.top;
    dlg.DestroyWindow();
    parent.DestroyWindow();
}

TEST(Dialog, MissingTemplateAnswersMinusOne)
{
    CTestDlg dlg(nullptr, IDD_MISSING);
    // -1 cannot be confused with a button id such as IDOK or IDCANCEL. The empty log shows that
    // neither handler ran on the way out.
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_TRUE(dlg.m_calls.empty());
}

}  // namespace
