/*
 * Prepares what the native benchmarks run on and drives the alias code the way a host would. A
 * case, a pair of alias count and expansion size, gets its directory and alias.txt on first use,
 * and later requests reuse them. Starting the store points the host callback at the benchmark
 * registry and loads that directory; lines then go in through the plug-in's own callback until the
 * store is stopped. The first request for a case does the slow file writing, so it belongs before
 * any timed loop.
 */
#include "bench/native/native_fixture.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "bench/bench_registry.h"
#include "commands/alias_request_handler.h"
#include "commands/command_records.h"
#include "host_api/host_requests.h"

namespace {

constexpr size_t host_text_buffer_size = 32768;

struct case_file_record {
    std::string directory;
    size_t bytes = 0;
};

// Removes the cases' files when the program ends.
struct case_files_record {
    std::string root;
    std::map<std::pair<size_t, size_t>, case_file_record> files;

    // rmdir takes only an empty directory, so files go first, then each case's directory, then the
    // root. A benchmark that leaves a file of another name must add it to this list, or its
    // directory and the root stay behind.
    ~case_files_record() {
        for (const auto& entry : files) {
            const std::string& directory = entry.second.directory;
            for (const char* name : {"alias.txt", "alias.txt.new", "baseline.txt"}) {
                unlink((directory + name).c_str());
            }
            rmdir(directory.c_str());
        }
        if (!root.empty()) {
            rmdir(root.c_str());
        }
    }
};

case_files_record case_files;

const case_file_record& case_file(const bench_case_record& c) {
    // The lookup inserts an empty entry for a new case; an empty directory means not yet written.
    // Map nodes don't move, so references handed out earlier survive later insertions.
    case_file_record& file = case_files.files[{c.count, c.expansion_size}];
    if (!file.directory.empty()) {
        return file;
    }
    if (case_files.root.empty()) {
        const char* base = std::getenv("ALIAS_BENCH_DIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/alias-bench-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            std::perror("alias bench: mkdtemp");
            std::exit(1);
        }
        case_files.root = name.data();
    }
    file.directory = case_files.root + "/n" + std::to_string(c.count) + "-e" +
                     std::to_string(c.expansion_size) + "/";
    mkdir(file.directory.c_str(), 0700);
    std::string contents = bench_alias_file(c.count, c.expansion_size);
    std::FILE* out = std::fopen((file.directory + "alias.txt").c_str(), "wb");
    if (!out || std::fwrite(contents.data(), 1, contents.size(), out) != contents.size()) {
        std::perror("alias bench: writing alias.txt");
        std::exit(1);
    }
    std::fclose(out);
    file.bytes = contents.size();
    return file;
}

}  // namespace

bench_case_record case_of(const benchmark::State& state) {
    return {static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1))};
}

const std::string& case_directory(const bench_case_record& c) {
    return case_file(c).directory;
}

size_t case_file_bytes(const bench_case_record& c) {
    return case_file(c).bytes;
}

bool start_alias_store(const bench_case_record& c) {
    const std::string& directory = case_directory(c);
    host_callback = &serve_bench_request;
    reset_bench_registry(c.count + 16);
    start_alias_store(directory.c_str(), &alias_callback);
    register_command_records();
    // The 4 are the command records: 10 aliases must give 14 live registrations, within the 26
    // reserved above.
    return bench_registry.live == c.count + 4 && bench_registry.faults == 0;
}

void stop_alias_store() {
    clear_aliases();
    unregister_command_records();
}

sent_line_record make_sent_line(const std::string& command_name, const std::string& line) {
    // The handler may write its answer into this buffer, so it has the host's full size even for a
    // short line, and more when the line with its NUL needs it.
    sent_line_record sent{command_name, std::vector<char>(std::max(host_text_buffer_size, line.size() + 1))};
    std::memcpy(sent.buffer.data(), line.c_str(), line.size() + 1);
    return sent;
}

int send_sent_line(sent_line_record& sent) {
    alias_request_record request{};
    request.command_name = sent.command_name.c_str();
    request.text = sent.buffer.data();
    return alias_callback(nullptr, nullptr, "edit_aliasRequest", &request);
}

size_t heap_bytes_in_use() {
    struct mallinfo2 info = mallinfo2();
    // glibc counts blocks it got by mmap apart from the arena's, so large allocations show only in
    // hblkhd.
    return info.uordblks + info.hblkhd;
}

void apply_bench_cases(benchmark::internal::Benchmark* benchmark) {
    for (size_t count : bench_counts) {
        benchmark->Args({static_cast<int64_t>(count), 50});
    }
    // 100,000 is left out here: at 30,000 bytes each, its expansions alone would take 3 GB.
    for (size_t count : {10, 1000, 10000}) {
        benchmark->Args({static_cast<int64_t>(count), 30000});
    }
    benchmark->ArgNames({"n", "expansion"});
}
