// The debugger's text as a test reads it back (see DebuggerOutput.h).
#include "DebuggerOutput.h"
#include <cstring>
#include <utility>

namespace {
constexpr DWORD kDebugPrint = 0x40010006;  // DBG_PRINTEXCEPTION_C: OutputDebugStringA's
DebuggerOutput* g_pCurrent = nullptr;
}

DebuggerOutput::DebuggerOutput()
{
    InitializeCriticalSection(&m_lock);
    g_pCurrent = this;
    m_hHandler = AddVectoredExceptionHandler(1, Collect);
}

DebuggerOutput::~DebuggerOutput()
{
    RemoveVectoredExceptionHandler(m_hHandler);
    g_pCurrent = nullptr;
    DeleteCriticalSection(&m_lock);
}

std::string DebuggerOutput::Take()
{
    EnterCriticalSection(&m_lock);
    std::string text = std::exchange(m_text, std::string());
    LeaveCriticalSection(&m_lock);
    return text;
}

LONG CALLBACK DebuggerOutput::Collect(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD& record = *pInfo->ExceptionRecord;
    DebuggerOutput* pOutput = g_pCurrent;
    if (record.ExceptionCode == kDebugPrint && record.NumberParameters >= 2 && pOutput) {
        const auto* psz = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        EnterCriticalSection(&pOutput->m_lock);
        pOutput->m_text.append(psz, strnlen(psz, record.ExceptionInformation[0]));
        LeaveCriticalSection(&pOutput->m_lock);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}
