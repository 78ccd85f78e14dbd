// What the native benchmarks share: an alias file per case, the alias
// store started and stopped as the start and stop sequences do it, lines
// sent as the host sends them, and the heap's bytes in use.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/bench_data.h"

// The case of a benchmark: its arguments are the alias count and the
// expansion size.
bench_case_record case_of(const benchmark::State& state);

// The directory (ending in "/") holding the case's alias.txt, written once.
const std::string& case_directory(const bench_case_record& c);
size_t case_file_bytes(const bench_case_record& c);

// The alias store's part of the start: the table, the alias file with
// every registration, the management commands. False when the host did not
// receive every alias.
bool start_alias_store(const bench_case_record& c);
void stop_alias_store();

// Sends line to the plug-in as the host does for command_name; returns its
// answer. The text buffer is the host's, of an edit control's size.
struct sent_line_record {
    std::string command_name;
    std::vector<char> buffer;
};
sent_line_record make_sent_line(const std::string& command_name, const std::string& line);
int send_sent_line(sent_line_record& sent);

// Bytes the C runtime's heap holds in busy blocks, their headers included.
size_t heap_bytes_in_use();

// Each case: N = 10 to 100,000 with 50-byte expansions, N = 10 to 10,000
// with 30,000-byte ones.
void apply_bench_cases(benchmark::internal::Benchmark* benchmark);
