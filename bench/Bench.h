// Timing for the benchmarks: wall-clock seconds from the performance counter.
#pragma once

#include <windows.h>

#include <cstdio>

inline double now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

// One figure: "ratio NAME VALUE aim LIMIT", then the times it came from.
inline void report(const char *name, double measured, double limit, double aim,
                   const char *detail) {
    std::printf("ratio %s %.2f aim %.1f\n", name, measured / limit, aim);
    std::printf("  %s: %.3f s against %.3f s (%s)\n", name, measured, limit, detail);
    std::fflush(stdout);
}
