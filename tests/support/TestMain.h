// The body of every test executable's main: the thread becomes a single-threaded apartment,
// the common controls' classes are registered, then the layer's own preparation runs.
#pragma once
#include <windows.h>

// Runs the executable's tests; `prepare` (when given) runs first and must not fail.
int RunAllTests(int argc, char** argv, HRESULT (*prepare)() = nullptr);
