#include "aliases/alias_file.h"

#include "aliases/alias_file_format.h"
#include "aliases/alias_table.h"
#include "platform/file_ops.h"

namespace {

struct alias_file_record {
    std::string path;
    // The file existed at start but could not be read: its aliases are not
    // in the table, so the next save must keep it aside instead of
    // replacing it.
    bool unread = false;
    const file_ops_record* ops = &platform_file_ops;
};

alias_file_record alias_file;

}  // namespace

const std::string& alias_file_path() {
    return alias_file.path;
}

void set_file_ops(const file_ops_record* ops) {
    alias_file.ops = ops ? ops : &platform_file_ops;
}

static void create_empty_alias_file() {
    void* file = alias_file.ops->create_file(alias_file.path.c_str());
    if (file) {
        alias_file.ops->close_file(file);
    }
}

void load_aliases(const char* data_directory) {
    alias_file.unread = false;
    alias_file.path.clear();
    if (!data_directory) {
        return;
    }
    alias_file.path = std::string(data_directory) + "alias.txt";
    std::string contents;
    switch (alias_file.ops->read_file(alias_file.path.c_str(), &contents)) {
    case file_read_status::missing:
        create_empty_alias_file();
        return;
    case file_read_status::unreadable:
        alias_file.unread = true;
        return;
    case file_read_status::read:
        break;
    }
    std::vector<alias_line_pair_record> pairs = parse_alias_file(contents);
    reserve_aliases(pairs.size());
    for (const alias_line_pair_record& pair : pairs) {
        append_alias("", pair.name, pair.expansion);
    }
}

// Moves the unread alias file to the first free name of alias.txt.unread,
// alias.txt.unread.2, ... True when nothing is left in the way.
static bool keep_unread_file_aside() {
    const file_ops_record* ops = alias_file.ops;
    if (!ops->file_exists(alias_file.path.c_str())) {
        return true;
    }
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = alias_file.path + ".unread";
        if (n > 1) {
            aside += "." + std::to_string(n);
        }
        if (ops->file_exists(aside.c_str())) {
            continue;
        }
        return ops->move_file(alias_file.path.c_str(), aside.c_str());
    }
    return false;
}

static bool write_whole_file(const std::string& path, const std::string& contents) {
    const file_ops_record* ops = alias_file.ops;
    void* file = ops->create_file(path.c_str());
    if (!file) {
        return false;
    }
    bool written = ops->write_file(file, contents.data(), contents.size()) && ops->flush_file(file);
    bool closed = ops->close_file(file);
    return written && closed;
}

bool save_aliases() {
    if (alias_file.path.empty()) {
        return false;
    }
    std::string contents;
    std::string new_path;
    try {
        for (size_t i = 0; i < alias_count(); ++i) {
            const alias_record* record = alias_at(i);
            append_alias_lines(contents, record->name, record->expansion);
        }
        new_path = alias_file.path + ".new";
    } catch (...) {
        return false;
    }
    const file_ops_record* ops = alias_file.ops;
    if (!write_whole_file(new_path, contents)) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    if (alias_file.unread && !keep_unread_file_aside()) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    alias_file.unread = false;
    if (!ops->replace_file(new_path.c_str(), alias_file.path.c_str())) {
        ops->remove_file(new_path.c_str());
        return false;
    }
    return true;
}
