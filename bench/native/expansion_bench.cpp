// The expansion of a sent alias at N aliases, first, middle and last in the
// table, and a name no alias bears, beside the comparison of one name with
// each of the table's N names.
#include <algorithm>
#include <vector>

#include "aliases/alias_record.h"
#include "aliases/alias_table.h"
#include "bench/name_compare_loop.h"
#include "bench/native/native_fixture.h"

namespace {

enum place { first, middle, last, miss };

void expand(benchmark::State& state, place where) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    start_alias_store(c);
    size_t index = where == first ? 0 : where == middle ? c.count / 2 : c.count - 1;
    std::string name = where == miss ? bench_missing_name() : bench_alias_name(index);
    sent_line_record sent = make_sent_line(name, name + " typed after");
    int answer = send_sent_line(sent);
    if (answer != (where == miss ? 1 : 0) ||
        (where != miss && std::string(sent.buffer.data()) != bench_expansion(index, c.expansion_size))) {
        state.SkipWithError("the expansion went wrong");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(send_sent_line(sent));
    }
    stop_alias_store();
}

void BM_expand_first(benchmark::State& state) { expand(state, first); }
void BM_expand_middle(benchmark::State& state) { expand(state, middle); }
void BM_expand_last(benchmark::State& state) { expand(state, last); }
void BM_expand_miss(benchmark::State& state) { expand(state, miss); }
// At a hundred nanoseconds a call the machine's own interruptions can double
// a run's figure; the table takes the fastest of the repetitions.
void per_call_statistics(benchmark::internal::Benchmark* benchmark) {
    apply_bench_cases(benchmark);
    benchmark->ComputeStatistics("min", [](const std::vector<double>& runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}

BENCHMARK(BM_expand_first)->Apply(per_call_statistics);
BENCHMARK(BM_expand_middle)->Apply(per_call_statistics);
BENCHMARK(BM_expand_last)->Apply(per_call_statistics);
BENCHMARK(BM_expand_miss)->Apply(per_call_statistics);

// The same records, compared as a lookup that misses compares them, by the
// benchmark's own loop.
void BM_compare_names(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    start_alias_store(c);
    std::vector<const alias_record*> records;
    for (size_t i = 0; i < c.count; ++i) {
        records.push_back(alias_at(i));
    }
    std::string missing = bench_missing_name();
    for (auto _ : state) {
        benchmark::DoNotOptimize(compare_with_each_name(records, missing.c_str()));
    }
    stop_alias_store();
}
BENCHMARK(BM_compare_names)->Apply(per_call_statistics);

}  // namespace
