// A clock for what the control times itself: the icon budget of a paint, the cost of the
// folder watcher's looks.
#pragma once
#include <windows.h>

namespace shelltree {

// Microseconds since some fixed moment.
inline LONGLONG microseconds() noexcept
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency * 1000000 + now.QuadPart % frequency * 1000000 / frequency;
}

} // namespace shelltree
