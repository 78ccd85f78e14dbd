// One "/addalias" and one "/delalias" at N aliases, each ending in a save,
// beside one fwrite of the same bytes with the same flush to the disk.
#include <unistd.h>

#include <cstdio>

#include "bench/native/native_fixture.h"

namespace {

struct change_lines_record {
    sent_line_record add;
    sent_line_record remove;
};

change_lines_record change_lines(const bench_case_record& c) {
    std::string name = bench_alias_name(c.count).substr(1);
    return {make_sent_line("/addalias", "/addalias " + name + " " +
                                            bench_expansion(c.count, c.expansion_size)),
            make_sent_line("/delalias", "/delalias " + name + " confirm")};
}

void BM_addalias(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    start_alias_store(c);
    change_lines_record lines = change_lines(c);
    for (auto _ : state) {
        send_sent_line(lines.add);
        state.PauseTiming();
        send_sent_line(lines.remove);
        state.ResumeTiming();
    }
    stop_alias_store();
}
BENCHMARK(BM_addalias)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_delalias(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    start_alias_store(c);
    change_lines_record lines = change_lines(c);
    for (auto _ : state) {
        state.PauseTiming();
        send_sent_line(lines.add);
        state.ResumeTiming();
        send_sent_line(lines.remove);
    }
    stop_alias_store();
}
BENCHMARK(BM_delalias)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes a save writes at N aliases plus the one added.
void BM_fwrite_flush(benchmark::State& state) {
    bench_case_record c = case_of(state);
    case_directory(c);  // the file is written before any timing
    std::string bytes = bench_alias_file(c.count + 1, c.expansion_size);
    std::string path = case_directory(c) + "baseline.txt";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
        if (file) {
            std::fclose(file);
        }
        if (!written) {
            state.SkipWithError("the bare write failed");
            break;
        }
    }
}
BENCHMARK(BM_fwrite_flush)->Apply(apply_bench_cases)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
