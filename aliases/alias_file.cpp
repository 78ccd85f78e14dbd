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
    return alias_file_state().path;
}

void set_file_ops(const file_ops_record* ops) {
    alias_file_state().ops = ops ? ops : &platform_file_ops;
}

bool keep_aside(const std::string& from, std::string* aside) {
    const alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    if (!ops->file_exists(from.c_str())) {
        return true;
    }
    for (int n = 1; n <= 1000; ++n) {
        *aside = alias_file.path + ".unread";
        if (n > 1) {
            *aside += "." + std::to_string(n);
        }
        if (ops->file_exists(aside->c_str())) {
            continue;
        }
        return ops->move_file(from.c_str(), aside->c_str());
    }
    return false;
}

std::string new_file_path() {
    return alias_file_state().path + ".new";
}
