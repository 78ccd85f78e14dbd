#include "aliases/alias_file.h"

namespace {

// Made when the module loads: a static made at the first call would register
// its destructor then, an allocation in the middle of the host's call.
alias_file_state_record alias_file;

}  // namespace

alias_file_state_record& alias_file_state() {
    return alias_file;
}

const std::string& alias_file_path() {
    return alias_file.path;
}

void set_file_ops(const file_ops_record* ops) {
    alias_file.ops = ops ? ops : &platform_file_ops;
}

file_failure_record file_failure(file_operation operation, const std::string& path) {
    file_failure_record failure;
    failure.operation = operation;
    failure.system_code = alias_file.ops->last_error_code();
    try {
        failure.path = path;
    } catch (...) {
        // Told without the path.
    }
    return failure;
}

void let_go_of_held_record(const std::string& path) {
    for (auto held = alias_file.held_records.begin(); held != alias_file.held_records.end(); ++held) {
        if (held->path == path) {
            alias_file.ops->close_file(held->file);
            alias_file.held_records.erase(held);
            return;
        }
    }
}

void release_held_alias_files() {
    for (std::vector<held_file_record>* held : {&alias_file.kept_temporary_files, &alias_file.held_records}) {
        for (const held_file_record& file : *held) {
            alias_file.ops->close_file(file.file);
        }
        held->clear();
    }
}
