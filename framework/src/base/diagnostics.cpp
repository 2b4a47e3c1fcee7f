// The calls behind TRACE and ASSERT of a Debug build: formatted text for the debugger, and
// what a failed assertion does.
#include "fw/base/defs.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

void* g_pAssertReport = nullptr;  // fw::SetAssertReport's, nullptr for the default

// Whether the program is a console program, as its image's subsystem says: the C runtime's
// assert decides by the same where its report goes.
bool IsConsoleProgram() noexcept
{
    const auto* pBase = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    return pNt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// MFC's Debug answer to a failed assertion. Ending the program gives exit code 3, as abort's.
BOOL AFXAPI AskWhatToDo(LPCSTR lpszFileName, int nLine)
{
    char szProgram[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    char szText[3 * MAX_PATH];
    if (IsConsoleProgram()) {
        fprintf(stderr, "Debug Assertion Failed!\nProgram: %s\nFile: %s\nLine: %d\n", szProgram, lpszFileName, nLine);
        fflush(stderr);
        _exit(3);
    }
    snprintf(szText, sizeof szText,
             "Debug Assertion Failed!\n\nProgram: %s\nFile: %s\nLine: %d\n\n(Press Retry to debug the application)",
             szProgram, lpszFileName, nLine);
    switch (MessageBoxA(nullptr, szText, "Debug Assertion Failed",
                        MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_SETFOREGROUND | MB_TASKMODAL)) {
    case IDABORT:
        _exit(3);
    case IDRETRY:
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// No length limit: a text longer than the buffer on the stack is formatted again into one
// made to fit; without memory for it, what fitted is sent.
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...)
{
    if (!lpszFormat)
        return;
    char szSmall[512];
    va_list args;
    va_start(args, lpszFormat);
    va_list again;
    va_copy(again, args);
    const int nLength = vsnprintf(szSmall, sizeof szSmall, lpszFormat, args);
    va_end(args);
    std::unique_ptr<char[]> pLarge;
    if (nLength >= static_cast<int>(sizeof szSmall)) {
        pLarge.reset(new (std::nothrow) char[nLength + 1]);
        if (pLarge)
            vsnprintf(pLarge.get(), nLength + 1, lpszFormat, again);
    }
    va_end(again);
    if (nLength >= 0)
        OutputDebugStringA(pLarge ? pLarge.get() : szSmall);
}

BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    if (!lpszFileName)
        lpszFileName = "(unknown)";
    AfxTrace("assertion failed in file %s in line %d\n", lpszFileName, nLine);
    auto pfnReport =
        reinterpret_cast<fw::AssertReport>(InterlockedCompareExchangePointer(&g_pAssertReport, nullptr, nullptr));
    return (pfnReport ? pfnReport : AskWhatToDo)(lpszFileName, nLine);
}

fw::AssertReport fw::SetAssertReport(AssertReport pfnReport) noexcept
{
    return reinterpret_cast<AssertReport>(
        InterlockedExchangePointer(&g_pAssertReport, reinterpret_cast<void*>(pfnReport)));
}
