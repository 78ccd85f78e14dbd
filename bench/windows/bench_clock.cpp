/*
 * Turns the performance counter into seconds and builds two timings on it: a single run of work,
 * and the lowest per-call figure among equal batches.
 */
#include "bench/windows/bench_clock.h"

#include <windows.h>

#include <algorithm>

double seconds_now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double time_once(const std::function<void()>& work) {
    double start = seconds_now();
    work();
    return seconds_now() - start;
}

double time_per_call(const std::function<void()>& work, int batches) {
    long calls = 1;
    // Work of one microsecond takes about 8.2 ms for 8,192 calls, so the batch settles at 16,384.
    // The cap keeps the doubling within Windows' 32-bit long.
    for (;;) {
        double elapsed = time_once([&] {
            for (long i = 0; i < calls; ++i) {
                work();
            }
        });
        if (elapsed >= 0.01 || calls >= (1L << 30)) {
            break;
        }
        calls *= 2;
    }
    double fastest = 0;
    for (int b = 0; b < batches; ++b) {
        double elapsed = time_once([&] {
            for (long i = 0; i < calls; ++i) {
                work();
            }
        });
        double per_call = elapsed / static_cast<double>(calls);
        // The first batch replaces the initial 0, which would otherwise win every comparison.
        fastest = b == 0 ? per_call : std::min(fastest, per_call);
    }
    return fastest;
}
