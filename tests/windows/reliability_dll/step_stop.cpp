// The variant's stop at a named step: the platform's file operations, each
// watched, and the process ended at once at the step named, as a kill would
// end it there. The product's code paths are the same; only the table of
// operations that the alias file goes through is swapped, as native tests
// swap it.
#include <windows.h>

#include <map>
#include <string>

#include "aliases/alias_file.h"
#include "tests/windows/reliability_dll/reliability_controls.h"

namespace {

struct step_stop_record {
    std::string operation;
    std::string path_end;
    int call = 0;
    bool after = false;
    int seen = 0;
    std::string resume_event;  // hang until it is set, instead of ending
    std::map<void*, std::string> open_files;  // what each open file was made as
};

step_stop_record stop;

bool ends_with(const std::string& path, const std::string& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

[[noreturn]] void end_now() {
    TerminateProcess(GetCurrentProcess(), 137);
    for (;;) {
        Sleep(INFINITE);
    }
}

// At the step: ends the process, or hangs until the test sets the event.
void at_the_step() {
    if (stop.resume_event.empty()) {
        end_now();
    }
    HANDLE resume = OpenEventA(SYNCHRONIZE, FALSE, stop.resume_event.c_str());
    static const char hung[] = "hung at the step\n";
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), hung, sizeof hung - 1, &put, nullptr);
    if (!resume) {
        end_now();
    }
    // A test that never lets go (it failed, or was killed) leaves no process
    // holding the lock for long.
    bool resumed = WaitForSingleObject(resume, 60000) == WAIT_OBJECT_0;
    CloseHandle(resume);
    if (!resumed) {
        end_now();
    }
    stop.operation.clear();  // one hang a step
}

// Whether this call is the step: counted when it is the operation named on
// a path that ends as named.
bool is_the_step(const char* operation, const std::string& path) {
    if (stop.operation != operation || !ends_with(path, stop.path_end)) {
        return false;
    }
    return ++stop.seen == stop.call;
}

// Around one operation: ends the process before it or after it, when it is the step.
template <typename Operation>
auto watched(const char* operation, const std::string& path, Operation&& run) {
    bool step = is_the_step(operation, path);
    if (step && !stop.after) {
        at_the_step();
    }
    auto result = run();
    if (step && stop.after) {
        at_the_step();
    }
    return result;
}

std::string open_path(void* file) {
    auto found = stop.open_files.find(file);
    return found == stop.open_files.end() ? std::string() : found->second;
}

const file_ops_record& real = platform_file_ops;

file_read_status read_file(const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                           file_wait_budget_record& waits) {
    return watched("read_file", path, [&] { return real.read_file(path, sink, stamp, waits); });
}

file_read_status read_file_unshared(const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                                    file_wait_budget_record& waits) {
    return watched("read_file_unshared", path, [&] { return real.read_file_unshared(path, sink, stamp, waits); });
}

void* create_new_file(const char* path, bool* name_taken) {
    void* file = watched("create_new_file", path, [&] { return real.create_new_file(path, name_taken); });
    if (file) {
        stop.open_files[file] = path;
    }
    return file;
}

bool write_file(void* file, const char* data, size_t size) {
    return watched("write_file", open_path(file), [&] { return real.write_file(file, data, size); });
}

bool flush_file(void* file) {
    return watched("flush_file", open_path(file), [&] { return real.flush_file(file); });
}

bool close_file(void* file) {
    std::string path = open_path(file);
    stop.open_files.erase(file);
    return watched("close_file", path, [&] { return real.close_file(file); });
}

bool replace_file(const char* from, const char* to, file_wait_budget_record& waits) {
    return watched("replace_file", to, [&] { return real.replace_file(from, to, waits); });
}

bool move_file(const char* from, const char* to, file_wait_budget_record& waits) {
    return watched("move_file", to, [&] { return real.move_file(from, to, waits); });
}

bool remove_file(const char* path) {
    return watched("remove_file", path, [&] { return real.remove_file(path); });
}

bool flush_directory(const char* path) {
    return watched("flush_directory", path, [&] { return real.flush_directory(path); });
}

file_lock_outcome lock_file(const char* path, file_wait_budget_record& waits, void** lock) {
    return watched("lock_file", path, [&] { return real.lock_file(path, waits, lock); });
}

file_claim_outcome claim_file(const char* path, void** file) {
    file_claim_outcome claimed = watched("claim_file", path, [&] { return real.claim_file(path, file); });
    if (claimed == file_claim_outcome::claimed) {
        stop.open_files[*file] = path;
    }
    return claimed;
}

file_lock_outcome lock_folder(const char* path, file_wait_budget_record& waits, void** lock) {
    return watched("lock_folder", path, [&] { return real.lock_folder(path, waits, lock); });
}

void unlock_file(void* lock) {
    watched("unlock_file", "", [&] {
        real.unlock_file(lock);
        return 0;
    });
}

file_ops_record make_watched_ops() {
    file_ops_record ops = platform_file_ops;
    ops.read_file = read_file;
    ops.create_new_file = create_new_file;
    ops.write_file = write_file;
    ops.flush_file = flush_file;
    ops.close_file = close_file;
    ops.replace_file = replace_file;
    ops.move_file = move_file;
    ops.remove_file = remove_file;
    ops.flush_directory = flush_directory;
    ops.lock_file = lock_file;
    ops.unlock_file = unlock_file;
    ops.claim_file = claim_file;
    ops.read_file_unshared = read_file_unshared;
    ops.lock_folder = lock_folder;
    return ops;
}

}  // namespace

extern "C" __declspec(dllexport) void HOST_CALL reliability_hang_at_file_step(const char* operation,
                                                                             const char* path_end, int call,
                                                                             int after, const char* resume_event) {
    stop.operation = operation;
    stop.path_end = path_end;
    stop.call = call;
    stop.after = after != 0;
    stop.seen = 0;
    stop.resume_event = resume_event;
    static const file_ops_record watched_ops = make_watched_ops();
    set_file_ops(&watched_ops);
}

extern "C" __declspec(dllexport) void HOST_CALL reliability_stop_at_file_step(const char* operation,
                                                                             const char* path_end, int call,
                                                                             int after) {
    reliability_hang_at_file_step(operation, path_end, call, after, "");
}
