#pragma once

#include <cstdint>

// Counts heap allocations: every malloc, calloc, realloc and aligned allocation of any
// thread, and with them every C++ new, which goes through malloc. The bench binary
// replaces the C allocator's entry points with counting ones that hand on to glibc.

// Whether allocations are counted: not in sanitizer builds, which bring their own
// allocator.
bool AllocationsCounted();

// Allocations made since the program started; always 0 when they are not counted.
std::uint64_t AllocationCount();
