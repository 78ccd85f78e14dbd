#include "tests/native/faulty_file_ops.h"

#include <cstring>
#include <map>
#include <string>

#include "aliases/alias_file.h"
#include "platform/file_ops.h"

namespace {

std::vector<step_fault_record> faults;
std::map<std::string, int> calls;
std::vector<std::string> steps_made;
std::vector<file_wait> waits;
file_ops_record faulty_ops;
const char* failed_step = nullptr;  // the step of the last fault made, until a real failure
bool crash_happened = false;

enum class step_outcome { runs, fails, crashes };

step_outcome next_step(const char* step) {
    if (crash_happened) {
        return step_outcome::fails;  // nothing runs after a crash
    }
    int call = ++calls[step];
    for (const step_fault_record& fault : faults) {
        if (std::strcmp(fault.step, step) == 0 && (fault.call == call || fault.call == every_call)) {
            failed_step = step;
            if (fault.kind == fault_kind::crashes) {
                crash_happened = true;
                return step_outcome::crashes;
            }
            steps_made.push_back(std::string(step) + " " + std::to_string(call));
            return step_outcome::fails;
        }
    }
    steps_made.push_back(std::string(step) + " " + std::to_string(call));
    return step_outcome::runs;
}

bool runs(const char* step) {
    return next_step(step) == step_outcome::runs;
}

}  // namespace

void install_file_faults(std::vector<step_fault_record> wanted) {
    faults = std::move(wanted);
    calls.clear();
    steps_made.clear();
    waits.clear();
    failed_step = nullptr;
    crash_happened = false;
    faulty_ops = platform_file_ops;
    faulty_ops.read_file = [](const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                              file_wait wait) {
        waits.push_back(wait);
        return runs("read") ? platform_file_ops.read_file(path, sink, stamp, wait) : file_read_status::unreadable;
    };
    faulty_ops.create_file = [](const char* path) -> void* {
        return runs("create") ? platform_file_ops.create_file(path) : nullptr;
    };
    faulty_ops.create_new_file = [](const char* path, bool* name_taken) -> void* {
        *name_taken = false;
        return runs("create") ? platform_file_ops.create_new_file(path, name_taken) : nullptr;
    };
    faulty_ops.write_file = [](void* file, const char* data, size_t size) {
        step_outcome outcome = next_step("write");
        if (outcome == step_outcome::runs) {
            return platform_file_ops.write_file(file, data, size);
        }
        if (outcome == step_outcome::fails && crash_happened) {
            return false;  // after a crash
        }
        platform_file_ops.write_file(file, data, size / 2);  // the disk filled up, or the power went, half way
        return false;
    };
    faulty_ops.flush_file = [](void* file) {
        return runs("flush") && platform_file_ops.flush_file(file);
    };
    faulty_ops.close_file = [](void* file) {
        // The handle goes whatever happens: a crash closes it too.
        bool closed = platform_file_ops.close_file(file);
        return runs("close") && closed;
    };
    faulty_ops.replace_file = [](const char* from, const char* to) {
        return runs("replace") && platform_file_ops.replace_file(from, to);
    };
    faulty_ops.move_file = [](const char* from, const char* to) {
        return runs("move") && platform_file_ops.move_file(from, to);
    };
    faulty_ops.remove_file = [](const char* path) {
        return runs("remove") && platform_file_ops.remove_file(path);
    };
    faulty_ops.lock_file = [](const char* path) -> void* {
        return runs("lock") ? platform_file_ops.lock_file(path) : nullptr;
    };
    faulty_ops.flush_directory = [](const char* path) {
        return runs("flush_directory") && platform_file_ops.flush_directory(path);
    };
    faulty_ops.last_error_text = []() -> std::string {
        return failed_step ? std::string("injected fault: ") + failed_step : platform_file_ops.last_error_text();
    };
    set_file_ops(&faulty_ops);
}

const std::vector<std::string>& file_steps_made() {
    return steps_made;
}

bool crashed() {
    return crash_happened;
}

const std::vector<file_wait>& read_waits_asked() {
    return waits;
}
