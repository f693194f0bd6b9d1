// Counts heap allocations made by a benchmark program, so a benchmark can show that its
// steady state allocates nothing. Programs that link bench_support get the counting
// replacements of the global allocation functions.
#pragma once

#include <cstddef>

namespace bench {
std::size_t allocations();
}  // namespace bench
