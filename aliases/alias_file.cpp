#include "aliases/alias_file.h"

#include <string_view>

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

static const char replaced_suffix[] = ".old";

std::string temporary_file_path(unsigned long process, unsigned long n) {
    return alias_file.path + "." + to_hex(process) + "-" + std::to_string(n) + temporary_suffix;
}

std::string replaced_file_path(unsigned long process, unsigned long n) {
    return alias_file.path + "." + to_hex(process) + "-" + std::to_string(n) + replaced_suffix;
}

static bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_replaced_file_name(std::string_view path) {
    return is_leftover_name(path) && ends_with(path, replaced_suffix);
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
    // PROCESS-N.tmp or PROCESS-N.old: hex digits, a dash, decimal digits.
    size_t suffix = sizeof temporary_suffix - 1;
    static_assert(sizeof temporary_suffix == sizeof replaced_suffix, "one length for both");
    if (rest.size() <= suffix || (!ends_with(rest, temporary_suffix) && !ends_with(rest, replaced_suffix))) {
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

static const char aside_suffix[] = ".unread";

// alias.txt.unread, then alias.txt.unread.N, composed in place: a folder
// with many kept files costs no allocation per name.
static void compose_aside_name(std::string* aside, unsigned long n) {
    aside->assign(alias_file.path);
    aside->append(aside_suffix);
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

static const char untold_suffix[] = ".untold";

// The whole content of a record: the number of the process that made it.
static std::string untold_mark_text(unsigned long process) {
    return to_hex(process) + "\r\n";
}

// Makes the record of a kept name that no box has named yet; empty when it
// could not be made (the box still comes; only a crash before it goes
// untold).
static std::string make_untold_mark(const std::string& aside) {
    const file_ops_record* ops = alias_file.ops;
    std::string mark = aside + untold_suffix;
    bool name_taken = false;
    void* file = ops->create_new_file(mark.c_str(), &name_taken);
    if (!file) {
        return std::string();
    }
    std::string text = untold_mark_text(ops->process_id());
    // Not flushed on its own: the save's flush of the directory (step 7)
    // puts it on the disk with the move; a killed process loses nothing.
    bool written = ops->write_file(file, text.data(), text.size());
    ops->close_file(file);
    if (!written) {
        ops->remove_file(mark.c_str());
        return std::string();
    }
    return mark;
}

bool keep_aside(const std::string& from, std::string* aside, std::string* mark, file_failure_record* failure,
                file_wait_budget_record& waits) {
    const file_ops_record* ops = alias_file.ops;
    if (mark) {
        mark->clear();
    }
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
        // The record first: a crash at any later instant leaves it, for
        // the next start to tell or to clear.
        std::string made_mark = make_untold_mark(*aside);
        bool name_taken = false;
        void* made = ops->create_new_file(aside->c_str(), &name_taken);
        if (!made) {
            if (!made_mark.empty()) {
                ops->remove_file(made_mark.c_str());
            }
            if (name_taken) {
                continue;  // taken since the look, or a link that leads nowhere
            }
            *failure = file_failure(file_operation::keep_aside, from);
            aside->clear();
            return false;
        }
        ops->close_file(made);
        if (ops->replace_file(from.c_str(), aside->c_str(), waits)) {
            if (mark) {
                *mark = made_mark;
            }
            return true;
        }
        // The reason of the move itself, before another call can change it.
        *failure = file_failure(file_operation::keep_aside, from);
        // The files this session made: nothing was kept.
        if (!made_mark.empty()) {
            ops->remove_file(made_mark.c_str());
        }
        ops->remove_file(aside->c_str());
        aside->clear();
        return false;
    }
}

void remove_told_marks(const std::string& marks) {
    size_t at = 0;
    while (at < marks.size()) {
        size_t end = marks.find('\n', at);
        if (end == std::string::npos) {
            end = marks.size();
        }
        std::string mark = marks.substr(at, end - at);
        if (!mark.empty()) {
            alias_file.ops->remove_file(mark.c_str());
        }
        at = end + 1;
    }
}

namespace {

// Reads a small file whole; false when it cannot be read.
struct small_file_record {
    char bytes[64];
    size_t size = 0;
    bool too_big = false;
};

}  // namespace

static bool read_small_file(const std::string& path, small_file_record& file, file_wait_budget_record& waits) {
    file_read_sink_record sink = {
        &file,
        [](void* context, size_t* room) {
            auto* file = static_cast<small_file_record*>(context);
            if (file->size == sizeof file->bytes) {
                file->too_big = true;
                file->size = 0;
            }
            *room = sizeof file->bytes - file->size;
            return file->bytes + file->size;
        },
        [](void* context, size_t got) { static_cast<small_file_record*>(context)->size += got; },
    };
    file_stamp_record stamp{false, 0, 0};
    return alias_file.ops->read_file(path.c_str(), sink, &stamp, waits) == file_read_status::read;
}

// The process a record names, when the record is one keep_aside made: hex
// digits and CR LF, nothing else. One cut short (its maker died while
// writing it: the start looks under the save lock, so no live client is
// writing one) names process 0, no live process.
static bool untold_mark_process(const small_file_record& file, unsigned long* process) {
    if (file.too_big) {
        return false;
    }
    size_t digits = 0;
    unsigned long number = 0;
    for (; digits < file.size; ++digits) {
        char c = file.bytes[digits];
        if (c >= '0' && c <= '9') {
            number = number * 16 + static_cast<unsigned long>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            number = number * 16 + static_cast<unsigned long>(c - 'a' + 10);
        } else {
            break;
        }
    }
    std::string_view rest(file.bytes + digits, file.size - digits);
    if (rest == "\r\n" && digits > 0) {
        *process = number;
        return true;
    }
    if (rest.empty() || rest == "\r") {
        *process = 0;
        return true;
    }
    return false;
}

alias_file_neighbours_record list_alias_file_neighbours() {
    alias_file_neighbours_record found;
    std::string prefix = alias_file.path + ".";
    alias_file.ops->list_files(prefix.c_str(), [](void* context, const char* path) {
        auto* found = static_cast<alias_file_neighbours_record*>(context);
        std::string_view name(path);
        std::string_view base = alias_file.path;
        std::string_view aside = aside_suffix, untold = untold_suffix;
        if (is_leftover_name(name)) {
            found->leftovers.push_back(path);
        } else if (name.size() >= base.size() + aside.size() + untold.size() &&
                   name.substr(base.size(), aside.size()) == aside && name.substr(name.size() - untold.size()) == untold) {
            found->untold_marks.push_back(path);
        }
    }, &found);
    return found;
}

std::vector<untold_file_record> find_untold_files(const std::vector<std::string>& marks) {
    const file_ops_record* ops = alias_file.ops;
    std::vector<untold_file_record> untold;
    for (const std::string& mark : marks) {
        file_wait_budget_record waits = {0};
        small_file_record content;
        unsigned long process = 0;
        if (!ops->plain_file(mark.c_str()) || !read_small_file(mark, content, waits) ||
            !untold_mark_process(content, &process)) {
            continue;  // not a record of ours: left alone
        }
        if (process != 0 && process != ops->process_id() && ops->process_running(process)) {
            continue;  // its client runs, and tells it
        }
        std::string kept = mark.substr(0, mark.size() - (sizeof untold_suffix - 1));
        file_stamp_record stamp = ops->stamp_file(kept.c_str());
        if (stamp.exists && stamp.size > 0) {
            untold.push_back({kept, mark});
            continue;
        }
        // The client died before its move: the empty file it made for the
        // name, and the record, are all it left.
        if (stamp.exists && ops->plain_file(kept.c_str())) {
            ops->remove_file(kept.c_str());
        }
        ops->remove_file(mark.c_str());
    }
    return untold;
}
