// FindHandle: the owner of a directory search's handle (FindFirstFileW and its kin), closed
// when it goes; INVALID_HANDLE_VALUE when the search found nothing.
#pragma once
#include <windows.h>
#include <memory>

struct FindCloser {
    void operator()(HANDLE h) const noexcept
    {
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
};
using FindHandle = std::unique_ptr<void, FindCloser>;
