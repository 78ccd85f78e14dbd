// The start: every alias of the file read, made and registered, beside a
// bare loop that only reads the same file's lines with fgets. The start's
// benchmark also reports the heap bytes the aliases hold and the file's size.
#include <cstdio>

#include "bench/native/native_fixture.h"

namespace {

// The room the alias file's reader gives a line.
char line_buffer[100000];

void BM_start(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    for (auto _ : state) {
        if (!start_alias_store(c)) {
            state.SkipWithError("the start did not register every alias");
            break;
        }
        state.PauseTiming();
        stop_alias_store();
        state.ResumeTiming();
    }
    size_t before = heap_bytes_in_use();
    start_alias_store(c);
    state.counters["heap_bytes"] = static_cast<double>(heap_bytes_in_use() - before);
    state.counters["file_bytes"] = static_cast<double>(case_file_bytes(c));
    stop_alias_store();
}
BENCHMARK(BM_start)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_fgets_lines(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    std::string path = case_directory(c) + "alias.txt";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        size_t lines = 0;
        while (file && std::fgets(line_buffer, sizeof line_buffer, file)) {
            ++lines;
        }
        if (file) {
            std::fclose(file);
        }
        if (lines != 2 * c.count) {
            state.SkipWithError("fgets read a wrong number of lines");
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_fgets_lines)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
