// untold_records_bench.exe: the start of the real aliases.dll under Wine on
// a folder where clients that died left N records of kept files that no box
// named: the time from "start" to its one box (every record claimed and
// read, the list of kept files written), and from the box to the end of the
// start (the records cleared), against the start of the same folder without
// records. One start tells at most untold_records_per_start of them. Prints
// one line per figure and repetition: N, repetition,
// figure, seconds.
//
//   untold_records_bench [--quick]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "aliases/untold_kept_files.h"
#include "bench/bench_registry.h"
#include "bench/windows/bench_clock.h"
#include "bench/windows/bench_host.h"
#include "host/message_box_watcher.h"
#include "host/stand_in_host.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/support/file_bytes.h"

namespace {

std::atomic<double> box_seen{0};

void fail(const char* what) {
    std::fprintf(stderr, "untold_records_bench: %s\n", what);
    std::exit(1);
}

// A folder of its own with alias.txt and count kept files with their records.
std::string make_folder(size_t count) {
    char temporary[MAX_PATH];
    GetTempPathA(sizeof temporary, temporary);
    std::string directory = std::string(temporary) + "untold-records-bench-" + std::to_string(count) + "\\";
    CreateDirectoryA(directory.c_str(), nullptr);
    write_file_bytes(directory + "alias.txt", "/a\r\n1\r\n");
    plant_kept_files_with_records(directory, count, "changed-by-another-program");
    return directory;
}

void remove_folder(const std::string& directory) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileA((directory + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

void run(size_t count, int rep) {
    std::string directory = make_folder(count);
    stand_in_host = stand_in_host_record{};
    if (!load_plugin_module(plugin_path_beside_program().c_str())) {
        fail("cannot load aliases.dll");
    }
    send_bench_load(directory.c_str());
    reset_bench_registry(32);
    box_seen = 0;
    double began = 0;
    {
        message_box_watcher boxes([](const seen_message_box_record&) { box_seen = seconds_now(); });
        began = seconds_now();
        send_event("start");
        double ended = seconds_now();
        if (count > 0 && box_seen == 0) {
            fail("no box named the kept files");
        }
        double to_box = count > 0 ? box_seen - began : ended - began;
        std::printf("%zu\t%d\tstart_to_box_s\t%.6f\n", count, rep, to_box);
        std::printf("%zu\t%d\tbox_to_end_s\t%.6f\n", count, rep, count > 0 ? ended - box_seen : 0.0);
    }
    send_event("stop");
    send_event("unload");
    free_plugin_module();
    size_t left = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "alias.txt.unread*.untold").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ++left;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // One start tells what one start may; the rest wait for the next.
    if (left != count - std::min(count, untold_records_per_start)) {
        fail("a record the box named was not cleared");
    }
    remove_folder(directory);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    int repetitions = quick ? 1 : 5;
    for (int rep = 0; rep < repetitions; ++rep) {
        for (size_t count : {size_t{0}, size_t{300}, size_t{1000}, size_t{5000}}) {
            run(count, rep);
        }
    }
    return 0;
}
