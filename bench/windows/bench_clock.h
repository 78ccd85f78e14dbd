// Wall-clock timing for the benchmark program: the performance counter, one
// call or batches of calls.
#pragma once

#include <functional>

double seconds_now();
// Seconds one call of work takes.
double time_once(const std::function<void()>& work);
// Seconds per call of work, from batches of calls long enough for the
// counter to resolve (at least ten milliseconds): the fastest batch, since
// at a hundred nanoseconds a call the machine's own interruptions can double
// a batch's figure for tens of milliseconds at a time.
double time_per_call(const std::function<void()>& work, int batches = 9);
