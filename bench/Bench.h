// Timing for the benchmarks: wall-clock seconds from the performance counter,
// figures measured in rounds, and their report lines.
#pragma once

#include <windows.h>

#include <algorithm>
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

enum { ROUNDS_MAX = 64 };

// A figure measured in rounds: the side measured (A) and its limit (B) take
// turns, A B A B ..., so that a slow spell of the machine falls on both.
struct Rounds {
    int count;
    double median, low, high;  // of the rounds' ratios A / B
    double secondsA, secondsB; // each side's median round
    double fastestA, fastestB; // each side's fastest round
};

// The median of values[0..n-1], which it sorts.
inline double medianOf(double *values, int n) {
    std::sort(values, values + n);
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// sideA() and sideB() each run one round of their side and return its
// seconds; whatever they do outside the part they time does not count.
template <typename SideA, typename SideB>
Rounds interleave(int rounds, const SideA &sideA, const SideB &sideB) {
    const int n = rounds < 1 ? 1 : rounds > ROUNDS_MAX ? ROUNDS_MAX : rounds;
    double a[ROUNDS_MAX], b[ROUNDS_MAX], ratio[ROUNDS_MAX];
    for (int i = 0; i < n; ++i) {
        a[i] = sideA();
        b[i] = sideB();
        ratio[i] = a[i] / b[i];
    }
    Rounds r;
    r.count = n;
    r.median = medianOf(ratio, n);
    r.low = ratio[0];
    r.high = ratio[n - 1];
    r.secondsA = medianOf(a, n);
    r.secondsB = medianOf(b, n);
    r.fastestA = a[0];
    r.fastestB = b[0];
    return r;
}

// "ratio NAME MEDIAN aim LIMIT", then the rounds it came from.
inline void reportRounds(const char *name, const Rounds &r, double aim, const char *detail) {
    std::printf("ratio %s %.2f aim %.1f\n", name, r.median, aim);
    std::printf("  %s: median of %d rounds, spread %.2f-%.2f, %.3f s against %.3f s a round (%s)\n",
                name, r.count, r.low, r.high, r.secondsA, r.secondsB, detail);
    std::fflush(stdout);
}
