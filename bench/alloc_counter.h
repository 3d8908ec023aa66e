#pragma once
// Counts the program's heap allocations: a benchmark program that links alloc_counter.cpp has
// the global operator new (every form) replaced by one that counts, over malloc.

#include <cstdint>

namespace triform {

/// Heap allocations through operator new since the program began (all threads).
std::uint64_t allocationCount();

}  // namespace triform
