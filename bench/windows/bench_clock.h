// Wall-clock timing for the benchmark program: the performance counter,
// several repetitions, the median.
#pragma once

#include <functional>
#include <vector>

double seconds_now();
// Seconds one call of work takes.
double time_once(const std::function<void()>& work);
// Seconds per call of work, from batches of calls long enough for the
// counter to resolve (at least ten milliseconds), the median of batches.
double time_per_call(const std::function<void()>& work, int batches = 5);
double median_of(std::vector<double> values);
