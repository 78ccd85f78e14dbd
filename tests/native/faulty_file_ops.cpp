/*
 * Wraps the platform's file operations so that a test can make a chosen call of a chosen step fail
 * or crash. Each wrapped operation that can be faulted asks next_step, which counts the call,
 * looks for a matching fault and notes the step, and the answer decides whether the real operation
 * runs. All of this rests on state shared by the whole file, which install_file_faults resets
 * before it hands the wrapped set to set_file_ops. The functions at the end let a test read back
 * what happened.
 */
#include "tests/native/faulty_file_ops.h"

#include <cstring>
#include <map>
#include <string>

#include "aliases/alias_file.h"
#include "platform/file_ops.h"

namespace {

std::vector<step_fault_record> faults;
// Calls made so far by step name, the first being 1. Shared and unshared reads both count as
// "read".
std::map<std::string, int> calls;
// Entries such as "write 2", for calls that ran and calls that failed. The call that crashes is
// not noted, nor is anything after it.
std::vector<std::string> steps_made;
std::vector<uint32_t> read_budgets;
file_ops_record faulty_ops;
const char* failed_step = nullptr;  // the step of the last fault made, until a real failure
bool crash_happened = false;

enum class step_outcome { runs, fails, crashes };

// An injected fault's code: one no system gives, that names the step.
const char* const step_names[] = {"read",   "create", "write",  "flush",           "close",
                                  "replace", "move",  "remove", "flush_directory", "lock"};
// Taken from the array, so the range of injected codes grows with the names.
constexpr unsigned long step_count = sizeof step_names / sizeof step_names[0];
constexpr unsigned long injected_code_base = 0x7a170000;

// A name missing from step_names gives 0, the number of "read", so each step wrapped below needs
// its entry there.
unsigned long step_number(const char* step) {
    for (unsigned long i = 0; i < step_count; ++i) {
        if (std::strcmp(step_names[i], step) == 0) {
            return i;
        }
    }
    return 0;
}

// The first matching fault in the list decides. With {"read", 2}, the first read runs and is noted
// as "read 1", the second fails and is noted as "read 2", and the third runs again. After a crash,
// calls are no longer even counted.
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

// Call numbers in the wanted faults count from this call, since the counters are cleared here. An
// operation not replaced below keeps the platform's own function from the copy.
void install_file_faults(std::vector<step_fault_record> wanted) {
    faults = std::move(wanted);
    calls.clear();
    steps_made.clear();
    read_budgets.clear();
    failed_step = nullptr;
    crash_happened = false;
    faulty_ops = platform_file_ops;
    faulty_ops.read_file = [](const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                              file_wait_budget_record& waits) {
        // Noted before the outcome is known, so the waits of failed reads are listed too.
        read_budgets.push_back(waits.milliseconds_left);
        return runs("read") ? platform_file_ops.read_file(path, sink, stamp, waits) : file_read_status::unreadable;
    };
    faulty_ops.read_file_unshared = [](const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                                       file_wait_budget_record& waits) {
        read_budgets.push_back(waits.milliseconds_left);
        return runs("read") ? platform_file_ops.read_file_unshared(path, sink, stamp, waits)
                            : file_read_status::unreadable;
    };
    faulty_ops.create_new_file = [](const char* path, bool* name_taken) -> void* {
        *name_taken = false;
        return runs("create") ? platform_file_ops.create_new_file(path, name_taken) : nullptr;
    };
    faulty_ops.write_file = [](void* file, const char* data, size_t size) {
        // Asks next_step itself because runs() would hide the difference between a failure and a
        // crash, which matters below.
        step_outcome outcome = next_step("write");
        if (outcome == step_outcome::runs) {
            return platform_file_ops.write_file(file, data, size);
        }
        // The crashing call itself returns crashes and so passes on to the half write; only later
        // calls stop here and write nothing.
        if (outcome == step_outcome::fails && crash_happened) {
            return false;  // after a crash
        }
        // Of 5 bytes 2 are written, as the division rounds down.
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
    faulty_ops.replace_file = [](const char* from, const char* to, file_wait_budget_record& waits) {
        // The fault is checked first, so an injected failure leaves both paths untouched.
        return runs("replace") && platform_file_ops.replace_file(from, to, waits);
    };
    faulty_ops.move_file = [](const char* from, const char* to, file_wait_budget_record& waits) {
        return runs("move") && platform_file_ops.move_file(from, to, waits);
    };
    faulty_ops.remove_file = [](const char* path) {
        return runs("remove") && platform_file_ops.remove_file(path);
    };
    faulty_ops.lock_file = [](const char* path, file_wait_budget_record& waits, void** lock) {
        *lock = nullptr;
        // An injected fault looks like a lock held elsewhere, with the lock left null.
        return runs("lock") ? platform_file_ops.lock_file(path, waits, lock) : file_lock_outcome::held_by_another;
    };
    faulty_ops.flush_directory = [](const char* path) {
        return runs("flush_directory") && platform_file_ops.flush_directory(path);
    };
    faulty_ops.last_error_code = []() -> unsigned long {
        // A failed "write", at index 2, gives 0x7a170002, which error_code_text turns back into
        // the step's name.
        return failed_step ? injected_code_base + step_number(failed_step) : platform_file_ops.last_error_code();
    };
    faulty_ops.error_code_text = [](unsigned long code) -> std::string {
        if (code >= injected_code_base && code < injected_code_base + step_count) {
            return std::string("injected fault: ") + step_names[code - injected_code_base];
        }
        return platform_file_ops.error_code_text(code);
    };
    set_file_ops(&faulty_ops);
}

// A reference to the live list: the next install_file_faults empties it, so copy it to keep it
// longer.
const std::vector<std::string>& file_steps_made() {
    return steps_made;
}

bool crashed() {
    return crash_happened;
}

const std::vector<uint32_t>& read_waits_asked() {
    return read_budgets;
}
