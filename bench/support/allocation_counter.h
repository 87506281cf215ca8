// Counts the heap allocations of a benchmark program: every benchmark links the replacement global
// allocator of allocation_counter.cpp, so a benchmark can show that a hot path allocates nothing.
#pragma once

namespace Bench {

// Calls of the global operator new since the program started, from every thread.
long AllocationCount();

}  // namespace Bench
