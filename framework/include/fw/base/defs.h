// Calling-convention names, POSITION, and the diagnostic macros of the framework. As MFC's, the
// diagnostics work in a Debug build (_DEBUG defined): TRACE formats as printf does and sends the
// text to the debugger, ASSERT reports a failure with its file and line and asks what to do.
// In a Release build they compile to nothing; VERIFY still evaluates its expression.
#pragma once
#include <windows.h>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif

// An opaque iterator position of the framework's lists.
struct __POSITION {};
typedef __POSITION* POSITION;

// The Debug diagnostics' own calls; defined in every build of the framework, so that a unit
// built with _DEBUG links against any build of it.
#ifdef __GNUC__
__attribute__((format(gnu_printf, 1, 2)))
#endif
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...);
// Reports a failed assertion: the text "assertion failed in file <name> in line <num>" goes
// to the debugger, then the report (see fw::SetAssertReport) decides. TRUE: break into the
// debugger.
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
#define AfxDebugBreak() ::DebugBreak()

namespace fw {
// Who decides what a failed assertion does, after its text went to the debugger. The default
// asks as MFC's Debug build does: in a windowed program the "Debug Assertion Failed!" box
// (Abort ends the program, Retry breaks into the debugger, Ignore goes on); in a console
// program, as the C runtime's assert there, the text goes to the standard error and the
// program ends, so that an unattended run shows the failure and never waits for a click.
// A test runner may install its own; it returns TRUE to break. Returns the previous report;
// nullptr restores the default.
using AssertReport = BOOL(AFXAPI*)(LPCSTR lpszFileName, int nLine);
AssertReport SetAssertReport(AssertReport pfnReport) noexcept;
} // namespace fw

#ifdef _DEBUG
#define ASSERT(f)                                                                                   \
    do {                                                                                            \
        if (!(f) && AfxAssertFailedLine(__FILE__, __LINE__))                                        \
            AfxDebugBreak();                                                                        \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb)                                                                           \
    do {                                                                                            \
        ASSERT((pOb) != nullptr);                                                                   \
        if ((pOb) != nullptr)                                                                       \
            (pOb)->AssertValid();                                                                   \
    } while (0)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE AfxTrace
#define TRACE0(sz) AfxTrace("%s", sz)
#define TRACE1(sz, p1) AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) AfxTrace(sz, p1, p2, p3)
#ifndef ATLASSERT
#define ATLASSERT(expr) ASSERT(expr)
#endif
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)
#ifndef ATLASSERT
#define ATLASSERT(expr) ((void)0)
#endif
#endif
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))
