// Calling-convention names, POSITION, and the diagnostic macros of the framework. The
// diagnostics are silent: ASSERT and TRACE compile to nothing, VERIFY still
// evaluates its expression.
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

#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define ASSERT_KINDOF(class_name, object) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))
#ifndef ATLASSERT
#define ATLASSERT(expr) ((void)0)
#endif
