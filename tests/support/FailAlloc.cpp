// Replaces the non-throwing global operator new for the test executable.
#include "FailAlloc.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_failSize{0};
std::atomic<int> g_failCount{0};
std::atomic<int> g_failed{0};
}

void FailNextNothrowNew(std::size_t size, int count)
{
    // The size is stored last because operator new tests it first: an allocation on another thread
    // cannot match the new size before the count is in place.
    g_failed = 0;
    g_failCount = count;
    g_failSize = size;
}

int DisarmNothrowNew()
{
    g_failSize = 0;
    g_failCount = 0;
    return g_failed.exchange(0);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size != 0 && size == g_failSize && g_failCount > 0) {
        // The last failure clears the size: with a count of 2, two matching requests return null
        // and the third reaches malloc.
        if (--g_failCount == 0)
            g_failSize = 0;
        ++g_failed;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
