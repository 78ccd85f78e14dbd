// alias_bench.exe: the plug-in's start, changes, expansion and heap at N
// aliases, each beside its floor in the same repetition, through the real
// aliases.dll under Wine. Prints one line per figure and repetition:
// platform, expansion size, N, repetition, figure, value.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aliases/alias_record.h"
#include "bench/bench_data.h"
#include "bench/name_compare_loop.h"
#include "bench/windows/baselines.h"
#include "bench/windows/bench_clock.h"
#include "bench/bench_registry.h"
#include "bench/windows/bench_host.h"
#include "bench/windows/heap_bytes.h"
#include "bench/windows/page_timing.h"
#include "host/message_box_watcher.h"
#include "host/stand_in_host.h"

namespace {

struct bench_options_record {
    std::vector<bench_case_record> cases;
    int repetitions = 9;
    // Cases of a million aliases or more run in the first repetitions only.
    int big_repetitions = 3;
    // Another build of aliases.dll, run right after the shipped one in
    // every repetition of every case (right before it in every second
    // repetition), its lines marked "compared".
    std::string compared_plugin;
};

// Whether run_repetition shows the page (--no-page: not).
bool show_page = true;
// --starts-only: each repetition is the start, the first sent alias and
// the stop only, for a profiler to see the start alone.
bool starts_only = false;

constexpr size_t big_count = 1000000;
// The page is shown at these counts and below.
constexpr size_t largest_page_count = 100000;

// "windows" for the shipped aliases.dll, "compared" for the other build.
const char* platform_label = "windows";

void print_figure(const bench_case_record& c, int rep, const char* figure, double value) {
    std::printf("%s\t%u\t%u\t%d\t%s\t%.9g\n", platform_label, static_cast<unsigned>(c.expansion_size),
                static_cast<unsigned>(c.count), rep, figure, value);
    std::fflush(stdout);
}

void fail(const bench_case_record& c, const char* what) {
    std::fprintf(stderr, "alias_bench: %s at N=%u, expansions of %u bytes\n", what,
                 static_cast<unsigned>(c.count), static_cast<unsigned>(c.expansion_size));
    std::exit(1);
}

std::string read_whole_file(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, got);
    }
    std::fclose(file);
    return bytes;
}

std::string case_directory(const bench_case_record& c) {
    std::string program = plugin_path_beside_program();
    std::string root = program.substr(0, program.find_last_of('\\') + 1) + "bench-data\\";
    CreateDirectoryA(root.c_str(), nullptr);
    std::string directory = root + "n" + std::to_string(c.count) + "-e" +
                            std::to_string(c.expansion_size) + "\\";
    CreateDirectoryA(directory.c_str(), nullptr);
    return directory;
}

// Returns the file's size.
size_t write_alias_file(const bench_case_record& c, const std::string& path) {
    std::string contents = bench_alias_file(c.count, c.expansion_size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(contents.data(), 1, contents.size(), file) != contents.size()) {
        fail(c, "cannot write the alias file");
    }
    std::fclose(file);
    return contents.size();
}

// A line sent to the plug-in as the host sends it: the command's callback
// with the command's name and a buffer holding the typed line.
struct sent_request_record {
    std::string command_name;
    std::vector<char> buffer;
    alias_request_record request{};

    sent_request_record(const std::string& name, const std::string& line)
        : command_name(name), buffer(std::max(host_text_buffer_size, line.size() + 1), '\0') {
        std::memcpy(buffer.data(), line.c_str(), line.size() + 1);
        request.command_name = command_name.c_str();
        request.text = buffer.data();
    }
};

int send(alias_callback_fn callback, sent_request_record& sent) {
    return callback(nullptr, nullptr, "edit_aliasRequest", &sent.request);
}

alias_callback_fn plugin_callback(const bench_case_record& c) {
    if (bench_registry.registered.empty()) {
        fail(c, "nothing registered");
    }
    // The latest registration is still held: the page's steps release and
    // register every alias again, which leaves the first ones released.
    return bench_registry.registered.back()->callback;
}

void start_plugin(const bench_case_record& c) {
    reset_bench_registry(c.count + 16);
    send_event("start");
    if (bench_registry.live != c.count + 4 || bench_registry.faults) {
        fail(c, "the start did not register every alias once");
    }
}

void stop_plugin(const bench_case_record& c) {
    send_event("stop");
    if (bench_registry.live != 0 || bench_registry.faults) {
        fail(c, "the stop did not unregister every alias once");
    }
}

// Expansion of the alias at index (or a miss), per call.
double time_expansion(const bench_case_record& c, const std::string& name, bool hit, size_t index) {
    sent_request_record sent(name, name + " typed after");
    alias_callback_fn callback = plugin_callback(c);
    int answer = send(callback, sent);
    if (answer != (hit ? 0 : 1) ||
        (hit && std::string(sent.buffer.data()) != bench_expansion(index, c.expansion_size))) {
        fail(c, "an expansion went wrong");
    }
    return time_per_call([&] { send(callback, sent); }, 3);
}

void measure_sent_aliases(const bench_case_record& c, int rep) {
    size_t last = c.count - 1;
    struct {
        const char* figure;
        size_t index;
    } places[] = {{"expand_first_s", 0}, {"expand_middle_s", c.count / 2}, {"expand_last_s", last}};
    for (const auto& place : places) {
        print_figure(c, rep, place.figure,
                     time_expansion(c, bench_alias_name(place.index), true, place.index));
    }
    print_figure(c, rep, "expand_miss_s", time_expansion(c, bench_missing_name(), false, 0));
    // The same records the table holds, compared as a miss compares them.
    std::vector<alias_record*> aliases(bench_registry.registered.begin(),
                                       bench_registry.registered.begin() + c.count);
    std::string missing = bench_missing_name();
    volatile size_t sink = 0;
    print_figure(c, rep, "compare_n_s",
                 time_per_call([&] { sink = sink + compare_with_each_name(aliases, missing.c_str()); }, 3));
}

// What the host's own registry takes of a start and of a stop, timed on
// its own: the same registrations, of the same records, into a second
// registry like the first, then their unregistrations.
struct host_registry_timing_record {
    double register_s = 0;
    double unregister_s = 0;
};

host_registry_timing_record time_host_registry(const bench_case_record& c) {
    std::vector<alias_record*> records = bench_registry.registered;
    bench_registry_record plugin_registry = std::move(bench_registry);
    reset_bench_registry(c.count + 16);
    auto send_each = [&](const char* request) {
        return time_once([&] {
            for (alias_record* record : records) {
                serve_bench_request(plugin_guid_text, request, record);
            }
        });
    };
    host_registry_timing_record timing;
    timing.register_s = send_each("editAliasRegister");
    timing.unregister_s = send_each("editAliasUnregister");
    if (bench_registry.live != 0 || bench_registry.faults) {
        fail(c, "the host's registry alone did not take and give back every record once");
    }
    bench_registry = std::move(plugin_registry);
    return timing;
}

// A case's files and lines, made once for all its repetitions.
struct case_files_record {
    std::string directory;
    std::string alias_file;
    std::string baseline_file;
    size_t file_bytes = 0;
    std::string add_line;
    std::string delete_line;
    std::string saved_bytes;  // the file as the save after /addalias writes it
};

case_files_record make_case_files(const bench_case_record& c) {
    case_files_record files;
    files.directory = case_directory(c);
    files.alias_file = files.directory + "alias.txt";
    files.baseline_file = files.directory + "baseline.txt";
    files.file_bytes = write_alias_file(c, files.alias_file);
    std::string added_name = bench_alias_name(c.count);
    files.add_line = "/addalias " + added_name.substr(1) + " " +
                     bench_expansion(c.count, c.expansion_size);
    files.delete_line = "/delalias " + added_name.substr(1) + " confirm";
    return files;
}

void remove_case_files(const case_files_record& files) {
    DeleteFileA(files.baseline_file.c_str());
    DeleteFileA(files.alias_file.c_str());
    RemoveDirectoryA(files.directory.c_str());
}

// The start beside what it is set against, each measured right before it:
// the fgets loop, and its floor (one read into fresh memory, one pass, the
// first touch of the records' bytes).
void measure_start(const bench_case_record& c, int rep, const case_files_record& files) {
    double fgets_s = time_once([&] {
        if (read_lines_with_fgets(files.alias_file.c_str()) != 2 * c.count) {
            fail(c, "fgets read a wrong number of lines");
        }
    });
    start_floor_record floor =
        time_start_floor(files.alias_file.c_str(), start_record_bytes(c.count, files.file_bytes));
    if (floor.lines != 2 * c.count) {
        fail(c, "the floor's read went wrong");
    }
    // The first sent alias after the start, the last of the table: whatever
    // a lookup builds on its first call is paid there, and held in the heap
    // figure. Its line is made before the heap is counted.
    std::string last_name = bench_alias_name(c.count - 1);
    sent_request_record sent(last_name, last_name + " typed after");
    stand_in_host.requests.clear();
    reset_bench_registry(c.count + 16, c.count);
    bench_registry.clock = &seconds_now;
    // Wine's heap walk of a heap that held a million aliases' blocks before
    // it holds 10,000 of 30,000 bytes takes minutes: the heap is weighed up
    // to a file of 100 MB (the goal's case is 6.2 MB).
    bool weigh_heap = files.file_bytes <= 100000000;
    size_t heap_before = weigh_heap ? heap_bytes_in_use() : 0;
    double start_began = seconds_now();
    send_event("start");
    double start_ended = seconds_now();
    double start_s = start_ended - start_began;
    if (bench_registry.live != c.count + 4) {
        fail(c, "the start did not register every alias");
    }
    alias_callback_fn callback = plugin_callback(c);
    int answer = 1;
    double first_sent_s = time_once([&] { answer = send(callback, sent); });
    if (answer != 0 || std::string(sent.buffer.data()) != bench_expansion(c.count - 1, c.expansion_size)) {
        fail(c, "the first sent alias went wrong");
    }
    if (weigh_heap) {
        print_figure(c, rep, "heap_bytes", static_cast<double>(heap_bytes_in_use() - heap_before));
    }
    print_figure(c, rep, "file_bytes", static_cast<double>(files.file_bytes));
    print_figure(c, rep, "record_bytes", static_cast<double>(start_record_bytes(c.count, files.file_bytes)));
    print_figure(c, rep, "fgets_s", fgets_s);
    print_figure(c, rep, "floor_read_s", floor.read_s);
    print_figure(c, rep, "floor_pass_s", floor.pass_s);
    print_figure(c, rep, "floor_touch_s", floor.touch_s);
    print_figure(c, rep, "floor_s", floor.total_s());
    print_figure(c, rep, "start_s", start_s);
    print_figure(c, rep, "first_sent_s", first_sent_s);
    // The start's parts as the host sees them: up to the first alias
    // registered (the read and the records), from it to the last alias
    // registered (the registry as the start calls it), and the rest.
    if (bench_registry.first_registered > 0 && bench_registry.marked_registered > 0) {
        print_figure(c, rep, "start_to_registry_s", bench_registry.first_registered - start_began);
        print_figure(c, rep, "start_registry_s", bench_registry.marked_registered - bench_registry.first_registered);
        print_figure(c, rep, "start_after_registry_s", start_ended - bench_registry.marked_registered);
    }
}

// The stop, with its unregistrations apart as the start's registrations.
void measure_stop(const bench_case_record& c, int rep) {
    bench_registry.marked_left = bench_registry.live - c.count;
    bench_registry.first_unregistered = bench_registry.marked_unregistered = 0;
    double stop_began = seconds_now();
    send_event("stop");
    double stop_ended = seconds_now();
    print_figure(c, rep, "stop_s", stop_ended - stop_began);
    if (bench_registry.first_unregistered > 0 && bench_registry.marked_unregistered > 0) {
        print_figure(c, rep, "stop_registry_s",
                     bench_registry.marked_unregistered - bench_registry.first_unregistered);
    }
}

// The floors of one save of the bytes, right before it: one fwrite + flush
// over a file in place, then the crash-safe sequence alone.
struct save_floors_record {
    double fwrite_s = 0;
    double crash_safe_s = 0;
};

save_floors_record time_save_floors(const bench_case_record& c, const case_files_record& files) {
    save_floors_record floors;
    floors.fwrite_s = time_once([&] {
        if (!write_with_one_fwrite(files.baseline_file.c_str(), files.saved_bytes)) {
            fail(c, "the bare write failed");
        }
    });
    floors.crash_safe_s = time_once([&] {
        if (!write_crash_safe(files.baseline_file.c_str(), files.saved_bytes)) {
            fail(c, "the crash-safe write failed");
        }
    });
    return floors;
}

// /addalias and /delalias, each right after its floors, so that each save
// is paired with bare writes of the same bytes at the same moment.
void measure_saves(const bench_case_record& c, int rep, case_files_record& files) {
    alias_callback_fn callback = plugin_callback(c);
    sent_request_record add("/addalias", files.add_line);
    if (files.saved_bytes.empty()) {
        files.saved_bytes = bench_alias_file(c.count + 1, c.expansion_size);
    }
    save_floors_record add_floors = time_save_floors(c, files);
    double add_s = time_once([&] { send(callback, add); });
    if (read_whole_file(files.alias_file).size() != files.saved_bytes.size()) {
        fail(c, "the save after /addalias wrote a wrong file");
    }
    sent_request_record remove("/delalias", files.delete_line);
    save_floors_record delete_floors = time_save_floors(c, files);
    double delete_s = time_once([&] { send(callback, remove); });
    if (bench_registry.live != c.count + 4) {
        fail(c, "/addalias and /delalias did not leave the table as it was");
    }
    print_figure(c, rep, "fwrite_add_s", add_floors.fwrite_s);
    print_figure(c, rep, "crash_safe_add_s", add_floors.crash_safe_s);
    print_figure(c, rep, "add_s", add_s);
    print_figure(c, rep, "fwrite_delete_s", delete_floors.fwrite_s);
    print_figure(c, rep, "crash_safe_delete_s", delete_floors.crash_safe_s);
    print_figure(c, rep, "delete_s", delete_s);
}

// While another program holds alias.txt past the start (sharing nothing),
// each command and sent alias tries to read it again on the host's thread:
// the time of each, which is the user's typing. Measured at one count: the
// read again does not depend on the table. A first add and delete, untimed,
// take the one box the failed save tells.
constexpr size_t held_file_count = 10;

void measure_held_file(const bench_case_record& c, int rep, case_files_record& files) {
    send_event("stop");
    HANDLE held = CreateFileA(files.alias_file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        fail(c, "cannot hold alias.txt");
    }
    message_box_watcher boxes;
    reset_bench_registry(c.count + 16);
    send_event("start");
    if (bench_registry.live != 4) {
        fail(c, "a start that could not read alias.txt registered aliases");
    }
    alias_callback_fn callback = plugin_callback(c);
    sent_request_record warm_add("/addalias", files.add_line);
    sent_request_record warm_delete("/delalias", files.delete_line);
    send(callback, warm_add);
    send(callback, warm_delete);
    sent_request_record sent(bench_alias_name(0), bench_alias_name(0) + " typed after");
    sent_request_record add("/addalias", files.add_line);
    sent_request_record remove("/delalias", files.delete_line);
    print_figure(c, rep, "held_sent_s", time_once([&] { send(callback, sent); }));
    print_figure(c, rep, "held_add_s", time_once([&] { send(callback, add); }));
    print_figure(c, rep, "held_delete_s", time_once([&] { send(callback, remove); }));
    CloseHandle(held);
    // The stop reads the file, which is let go, and saves what the hold kept out.
    send_event("stop");
    if (read_whole_file(files.alias_file).size() != files.file_bytes) {
        fail(c, "alias.txt is not as it was once the hold was over");
    }
    reset_bench_registry(c.count + 16);
    send_event("start");
}

// One repetition of a case: the DLL loaded afresh, every figure beside its
// floor, the DLL unloaded.
void run_repetition(const bench_case_record& c, int rep, case_files_record& files, const std::string& plugin) {
    stand_in_host = stand_in_host_record{};
    bool loaded = false;
    double load_s = time_once([&] { loaded = load_plugin_module(plugin.c_str()); });
    if (!loaded) {
        fail(c, "cannot load aliases.dll");
    }
    print_figure(c, rep, "load_s", load_s);
    send_bench_load(files.directory.c_str());
    if (rep == 0) {
        start_plugin(c);  // a first round to warm the file cache and the heap
        stop_plugin(c);
    }
    measure_start(c, rep, files);
    if (starts_only) {
        measure_stop(c, rep);
        send_event("unload");
        free_plugin_module();
        return;
    }
    measure_sent_aliases(c, rep);
    host_registry_timing_record host_registry = time_host_registry(c);
    print_figure(c, rep, "host_register_s", host_registry.register_s);
    print_figure(c, rep, "host_unregister_s", host_registry.unregister_s);
    if (show_page && c.count <= largest_page_count) {
        page_timing_record page;
        if (!time_page_shows(c.count, page)) {
            fail(c, "the page did not show a list of every alias");
        }
        print_figure(c, rep, "page_first_s", page.first_show_s);
        print_figure(c, rep, "page_again_s", page.show_again_s);
        print_figure(c, rep, "page_host_window_s", page.host_window_s);
        print_figure(c, rep, "page_sort_name_s", page.sort_by_name_s);
        print_figure(c, rep, "page_reverse_s", page.reverse_s);
        print_figure(c, rep, "page_sort_expansion_s", page.sort_by_expansion_s);
        print_figure(c, rep, "page_end_s", page.end_key_s);
        print_figure(c, rep, "page_home_s", page.home_key_s);
        print_figure(c, rep, "page_find_key_s", page.find_key_s);
        print_figure(c, rep, "page_undo_all_s", page.undo_remove_all_s);
    }
    measure_saves(c, rep, files);
    if (c.count == held_file_count && c.expansion_size == 50) {
        measure_held_file(c, rep, files);
    }
    measure_stop(c, rep);
    if (bench_registry.live != 0 || !stand_in_host.faults.empty() || bench_registry.faults) {
        fail(c, "the host saw a fault");
    }
    send_event("unload");
    free_plugin_module();
}

std::vector<size_t> parse_counts(const char* text) {
    std::vector<size_t> counts;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        counts.push_back(std::strtoul(at, &end, 10));
        at = *end == ',' ? end + 1 : end;
        if (end == at && *at) {
            break;
        }
    }
    return counts;
}

const char usage_text[] =
    "usage: alias_bench.exe [--counts N,N,...] [--long-counts N,N,...] [--repetitions R]\n"
    "                       [--big-repetitions R] [--compare-with DLL] [--no-page] [--starts-only] [--smoke]\n"
    "  --counts       alias counts with 50-byte expansions (default 10,100,1000,10000,100000,1000000)\n"
    "  --big-repetitions  repetitions of the counts from a million up (default 3, at most --repetitions)\n"
    "  --compare-with another build of aliases.dll (a Windows path), run right after the shipped one\n"
    "                 in every repetition, its lines marked \"compared\"\n"
    "  --long-counts  alias counts with 30,000-byte expansions (default 10,1000,10000)\n"
    "  --no-page      the page is not shown\n"
    "  --starts-only  the start, the first sent alias and the stop only (for a profiler)\n"
    "  --smoke        N = 10 only, one repetition\n";

bool parse_options(int argc, char** argv, bench_options_record& options) {
    std::vector<size_t> counts = {10, 100, 1000, 10000, 100000, big_count};
    std::vector<size_t> long_counts = {10, 1000, 10000};
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--counts" && i + 1 < argc) {
            counts = parse_counts(argv[++i]);
        } else if (option == "--long-counts" && i + 1 < argc) {
            long_counts = parse_counts(argv[++i]);
        } else if (option == "--repetitions" && i + 1 < argc) {
            options.repetitions = std::atoi(argv[++i]);
        } else if (option == "--no-page") {
            show_page = false;
        } else if (option == "--starts-only") {
            starts_only = true;
        } else if (option == "--compare-with" && i + 1 < argc) {
            options.compared_plugin = argv[++i];
        } else if (option == "--big-repetitions" && i + 1 < argc) {
            options.big_repetitions = std::atoi(argv[++i]);
        } else if (option == "--smoke") {
            counts = {10};
            long_counts = {10};
            options.repetitions = 1;
        } else {
            return false;
        }
    }
    for (size_t count : counts) {
        if (count > 0) {
            options.cases.push_back({count, 50});
        }
    }
    for (size_t count : long_counts) {
        if (count > 0) {
            options.cases.push_back({count, 30000});
        }
    }
    return options.repetitions > 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench_options_record options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    // Repetitions outside, cases inside: a figure of one case and the
    // figure of another that it is set against are as close in time as the
    // figures of one case are.
    std::vector<case_files_record> files;
    for (const bench_case_record& c : options.cases) {
        files.push_back(make_case_files(c));
    }
    for (int rep = 0; rep < options.repetitions; ++rep) {
        for (size_t i = 0; i < options.cases.size(); ++i) {
            if (options.cases[i].count >= big_count && rep >= options.big_repetitions) {
                continue;
            }
            // Both orders, one repetition in two each: the build that runs
            // second finds the heap's pages the first one gave back.
            bool compared_first = !options.compared_plugin.empty() && rep % 2 == 1;
            if (compared_first) {
                platform_label = "compared";
                run_repetition(options.cases[i], rep, files[i], options.compared_plugin);
            }
            platform_label = "windows";
            run_repetition(options.cases[i], rep, files[i], plugin_path_beside_program());
            if (!options.compared_plugin.empty() && !compared_first) {
                platform_label = "compared";
                run_repetition(options.cases[i], rep, files[i], options.compared_plugin);
            }
        }
    }
    for (const case_files_record& case_files : files) {
        remove_case_files(case_files);
    }
    return 0;
}
