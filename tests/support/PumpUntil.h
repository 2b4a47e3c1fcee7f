// Waiting for a condition while the thread's messages are dispatched: tests wait for what they
// look for, never for a fixed time. Every suite's pump is this one; a layer whose windows need
// the framework's loop (PreTranslateMessage, idle processing) installs that dispatch.
#pragma once
#include <windows.h>
#include <functional>

// Dispatches messages until `done` answers true or `timeoutMs` has passed; answers `done` once more.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// Dispatches every queued message; with `ms`, goes on dispatching for that long (for a test
// that shows something does not happen, or paces real input).
void PumpMessages(DWORD ms = 0);

// Replaces the plain dispatch of what is queued (null: back to the plain one).
void SetMessageDispatch(void (*dispatch)());
