#include "tests/native/faulty_file_ops.h"

#include <cstring>
#include <map>
#include <string>

#include "aliases/alias_file.h"
#include "platform/file_ops.h"

namespace {

std::vector<step_fault_record> faults;
std::map<std::string, int> calls;
file_ops_record faulty_ops;
const char* failed_step = nullptr;  // the step of the last fault made, until a real failure

bool fails(const char* step) {
    int call = ++calls[step];
    for (const step_fault_record& fault : faults) {
        if (std::strcmp(fault.step, step) == 0 && (fault.call == call || fault.call == every_call)) {
            failed_step = step;
            return true;
        }
    }
    return false;
}

}  // namespace

void install_file_faults(std::vector<step_fault_record> wanted) {
    faults = std::move(wanted);
    calls.clear();
    failed_step = nullptr;
    faulty_ops = platform_file_ops;
    faulty_ops.read_file = [](const char* path, const file_read_sink_record& sink) {
        return fails("read") ? file_read_status::unreadable : platform_file_ops.read_file(path, sink);
    };
    faulty_ops.create_file = [](const char* path) -> void* {
        return fails("create") ? nullptr : platform_file_ops.create_file(path);
    };
    faulty_ops.write_file = [](void* file, const char* data, size_t size) {
        if (fails("write")) {
            platform_file_ops.write_file(file, data, size / 2);  // the disk filled up half way
            return false;
        }
        return platform_file_ops.write_file(file, data, size);
    };
    faulty_ops.flush_file = [](void* file) {
        return !fails("flush") && platform_file_ops.flush_file(file);
    };
    faulty_ops.close_file = [](void* file) {
        bool closed = platform_file_ops.close_file(file);
        return !fails("close") && closed;
    };
    faulty_ops.replace_file = [](const char* from, const char* to) {
        return !fails("replace") && platform_file_ops.replace_file(from, to);
    };
    faulty_ops.move_file = [](const char* from, const char* to) {
        return !fails("move") && platform_file_ops.move_file(from, to);
    };
    faulty_ops.remove_file = [](const char* path) {
        return !fails("remove") && platform_file_ops.remove_file(path);
    };
    faulty_ops.last_error_text = []() -> std::string {
        return failed_step ? std::string("injected fault: ") + failed_step : platform_file_ops.last_error_text();
    };
    set_file_ops(&faulty_ops);
}
