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

static const char temporary_suffix[] = ".tmp";

static std::string to_hex(unsigned long value) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

std::string temporary_file_path(unsigned long process, unsigned long n) {
    return alias_file.path + "." + to_hex(process) + "-" + std::to_string(n) + temporary_suffix;
}

bool is_leftover_name(std::string_view path) {
    std::string_view base = alias_file.path;
    if (path.size() <= base.size() + 1 || path.substr(0, base.size()) != base || path[base.size()] != '.') {
        return false;
    }
    std::string_view rest = path.substr(base.size() + 1);
    if (rest == "new") {
        return true;
    }
    // PROCESS-N.tmp: hex digits, a dash, decimal digits.
    size_t suffix = sizeof temporary_suffix - 1;
    if (rest.size() <= suffix || rest.substr(rest.size() - suffix) != temporary_suffix) {
        return false;
    }
    std::string_view middle = rest.substr(0, rest.size() - suffix);
    size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) {
        return false;
    }
    return middle.find_first_not_of("0123456789abcdef") == dash &&
           middle.find_first_not_of("0123456789", dash + 1) == std::string_view::npos;
}

// alias.txt.unread, then alias.txt.unread.N, composed in place: a folder
// with many kept files costs no allocation per name.
static void compose_aside_name(std::string* aside, unsigned long n) {
    aside->assign(alias_file.path);
    aside->append(".unread");
    if (n > 1) {
        char digits[24];
        size_t at = sizeof digits;
        for (unsigned long left = n; left != 0; left /= 10) {
            digits[--at] = static_cast<char>('0' + left % 10);
        }
        aside->push_back('.');
        aside->append(digits + at, sizeof digits - at);
    }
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

bool keep_aside(const std::string& from, std::string* aside, file_failure_record* failure,
                file_wait_budget_record& waits) {
    const file_ops_record* ops = alias_file.ops;
    if (!ops->file_exists(from.c_str())) {
        aside->clear();
        return true;
    }
    aside->reserve(alias_file.path.size() + 32);
    // No last name: another name is free as long as the folder takes files.
    for (unsigned long n = 1;; ++n) {
        compose_aside_name(aside, n);
        if (ops->file_exists(aside->c_str())) {
            continue;
        }
        bool name_taken = false;
        void* made = ops->create_new_file(aside->c_str(), &name_taken);
        if (!made) {
            if (name_taken) {
                continue;  // taken since the look, or a link that leads nowhere
            }
            *failure = file_failure(file_operation::keep_aside, from);
            aside->clear();
            return false;
        }
        ops->close_file(made);
        if (ops->replace_file(from.c_str(), aside->c_str(), waits)) {
            return true;
        }
        // The reason of the move itself, before another call can change it.
        *failure = file_failure(file_operation::keep_aside, from);
        ops->remove_file(aside->c_str());  // the empty file this session made
        aside->clear();
        return false;
    }
}
