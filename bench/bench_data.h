// The aliases the benchmarks run on: realistic names and expansions, the
// same bytes on every platform and in every run.
#pragma once

#include <cstddef>
#include <string>

// The alias counts every figure is taken at.
constexpr size_t bench_counts[] = {10, 1000, 10000, 100000};

struct bench_case_record {
    size_t count;
    size_t expansion_size;
};

// "/" and seven letters, unique for index below 456,976.
std::string bench_alias_name(size_t index);
// Letters and spaces, no byte the alias file cannot hold.
std::string bench_expansion(size_t index, size_t size);

// The alias file of count aliases, as a save writes it (CR LF line ends).
std::string bench_alias_file(size_t count, size_t expansion_size);

// A name no alias of bench_alias_file bears.
std::string bench_missing_name();
