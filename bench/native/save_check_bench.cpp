// What each save pays to see another program's change: alias.txt read back
// and its bytes hashed, beside the version last read or written, at N aliases.
#include "aliases/alias_file_write.h"
#include "bench/native/native_fixture.h"

namespace {

void BM_save_check(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    start_alias_store(c);
    file_failure_record failure;
    for (auto _ : state) {
        file_wait_budget_record waits = host_call_wait_budget();
        if (check_alias_file(&failure, waits) != alias_file_check::as_last_seen) {
            state.SkipWithError("alias.txt is not as it was read");
            break;
        }
    }
    stop_alias_store();
}
BENCHMARK(BM_save_check)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
