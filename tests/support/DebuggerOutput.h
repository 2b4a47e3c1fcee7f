// What a test's code sends to the debugger: OutputDebugStringA raises its text as an exception
// for the debugger, which a vectored handler sees first, debugger or not.
#pragma once
#include <windows.h>
#include <string>

// Collects the text sent to the debugger, from any thread, while it lives (one at a time).
class DebuggerOutput {
public:
    DebuggerOutput();
    ~DebuggerOutput();
    DebuggerOutput(const DebuggerOutput&) = delete;
    DebuggerOutput& operator=(const DebuggerOutput&) = delete;

    // The text collected since the last call.
    std::string Take();

private:
    static LONG CALLBACK Collect(EXCEPTION_POINTERS* pInfo);

    PVOID m_hHandler;
    CRITICAL_SECTION m_lock;
    std::string m_text;
};
