// Google Benchmark where the build has it; elsewhere (the Windows build:
// Debian has no MinGW-w64 package of it) the small harness with the same
// interface and the same JSON, bench/MiniBenchmark.h.
#pragma once

#if defined(EVALON_MINI_BENCHMARK)
#include "bench/MiniBenchmark.h"
#else
#include <benchmark/benchmark.h>
#endif
