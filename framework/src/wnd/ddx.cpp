// Dialog data exchange: CDataExchange and the DDX_ functions. Numbers are
// written in decimal; text that is not a number in range fails the exchange.
#include "afxwin.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Moves values between a dialog's controls and variables, in the direction that m_bSaveAndValidate
// gives: TRUE reads the controls, FALSE fills them. A DDX_ function first calls PrepareCtrl or
// PrepareEditCtrl, which finds the control and records it as the last one used. When text cannot
// be parsed, Fail uses that record to put the focus back on the control and then throws, so the
// exchange stops there and later variables keep their old values.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hCtrl = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (hCtrl == nullptr)
        AfxThrowNotSupportedException();
    m_idLastControl = nIDC;
    // Cleared here and set again by PrepareEditCtrl after this returns, so Fail selects text in
    // edit controls alone.
    m_bEditLastControl = FALSE;
    return hCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hCtrl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hDlg = m_pDlgWnd->GetSafeHwnd();
        HWND hCtrl = ::GetDlgItem(hDlg, m_idLastControl);
        if (hCtrl != nullptr) {
            ::SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hCtrl), 1);
            if (m_bEditLastControl)
                ::SendMessage(hCtrl, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

namespace {

CString ControlText(HWND hCtrl)
{
    CString text;
    // The reported length can exceed the real one, so ReleaseBuffer afterwards sets the string's
    // length from the terminator. The extra 1 in the call is room for that terminator.
    const int nLength = ::GetWindowTextLength(hCtrl);
    ::GetWindowText(hCtrl, text.GetBufferSetLength(nLength), nLength + 1);
    text.ReleaseBuffer();
    return text;
}

// Parses a whole decimal number, blanks around it allowed, within [lo, hi].
bool ParseSigned(const CString& text, long long lo, long long hi, long long* pValue)
{
    const char* p = text;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // "12 " passes as 12, while "12a" stops at the a and fails. With the limits of an int,
    // "3000000000" parses but is above hi and fails; *pValue is then left as it was.
    if (*end != '\0' || v < lo || v > hi)
        return false;
    *pValue = v;
    return true;
}

bool ParseUnsigned(const CString& text, unsigned long long hi, unsigned long long* pValue)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    // The lower limit of 0 already stops "-5", but "-0" would parse as 0 and pass without this
    // test.
    if (*p == '-')
        return false;
    long long v = 0;
    if (!ParseSigned(text, 0, LLONG_MAX, &v) || static_cast<unsigned long long>(v) > hi)
        return false;
    *pValue = static_cast<unsigned long long>(v);
    return true;
}

template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(ControlText(hCtrl), lo, hi, &v))
            pDX->Fail();
        value = static_cast<T>(v);
        return;
    }
    // The longest long long, -9223372036854775808, takes 20 characters and a terminator.
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%lld", static_cast<long long>(value));
    ::SetWindowText(hCtrl, sz);
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(ControlText(hCtrl), hi, &v))
            pDX->Fail();
        value = static_cast<T>(v);
        return;
    }
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%llu", static_cast<unsigned long long>(value));
    ::SetWindowText(hCtrl, sz);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hCtrl);
    else
        ::SetWindowText(hCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value) { TextUnsigned(pDX, nIDC, value, ULONG_MAX); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(hCtrl, BM_GETCHECK, 0, 0));
        return;
    }
    // A value that is no check state shows (and becomes) unchecked.
    if (value < 0 || value > 2)
        value = 0;
    ::SendMessage(hCtrl, BM_SETCHECK, value, 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        if (value < -1)
            value = -1;
    } else {
        // Stays -1 if no button in the group is checked.
        value = -1;
    }
    // The group runs from nIDC to the next control with WS_GROUP.
    int iButton = 0;
    for (HWND h = hCtrl; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The first button normally has WS_GROUP itself, so it must not end its own group.
        if (h != hCtrl && (::GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls inside the group are passed over without being counted: with a label
        // between two buttons, the second button is still number 1.
        if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = iButton;
        } else {
            ::SendMessage(h, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++iButton;
    }
}
