// Test seam: makes the next non-throwing allocation of a given size fail, so
// that a test can reach the out-of-memory path of `new (std::nothrow) T`.
#pragma once
#include <cstddef>

// Arms the seam: the next `new (std::nothrow)` of exactly `size` bytes returns
// null (once). `count` > 1 fails that many such allocations in a row.
void FailNextNothrowNew(std::size_t size, int count = 1);
// Disarms the seam; returns how many allocations it failed since arming.
int DisarmNothrowNew();
