// Waiting for a condition while the thread's messages are dispatched: tests wait for what they
// look for, never for a fixed time.
#pragma once
#include <windows.h>
#include <functional>

// Dispatches messages until `done` answers true or `timeoutMs` has passed; answers `done` once more.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
