#include "aliases/alias_file_write.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/text_copy.h"
#include "platform/file_ops.h"

#include <vector>

// The lines go to the file a chunk of this size at a time, so that a save
// holds no second copy of the table and works in memory already at hand.
constexpr size_t save_chunk_bytes = 262144;

namespace {

struct chunk_writer_record {
    void* file;
    char* begin;
    char* at;
    char* end;
    bool failed;
};

}  // namespace

static void write_chunk(chunk_writer_record& writer) {
    if (!writer.failed) {
        size_t size = static_cast<size_t>(writer.at - writer.begin);
        writer.failed = !alias_file_state().ops->write_file(writer.file, writer.begin, size);
    }
    writer.at = writer.begin;
}

// Copies text up to its NUL, writing out each chunk it fills.
static void put_text(chunk_writer_record& writer, const char* text) {
    for (;;) {
        size_t room = static_cast<size_t>(writer.end - writer.at);
        size_t copied = copy_text_until_nul(writer.at, room, text);
        writer.at += copied;
        text += copied;
        if (!*text) {
            return;
        }
        write_chunk(writer);
    }
}

static void put_line_end(chunk_writer_record& writer) {
    if (writer.end - writer.at >= 2) {
        writer.at[0] = alias_line_end[0];
        writer.at[1] = alias_line_end[1];
        writer.at += 2;
        return;
    }
    put_text(writer, alias_line_end);
}

namespace {

struct alias_lines_record {
    const alias_record* const* records;
    size_t count;
};

}  // namespace

// Writes every alias's two lines, in order, and at least one chunk.
static bool write_alias_lines(void* file, char* chunk, const alias_lines_record& aliases) {
    chunk_writer_record writer = {file, chunk, chunk, chunk + save_chunk_bytes, false};
    if (alias_file_state().byte_order_mark) {
        put_text(writer, utf8_byte_order_mark);
    }
    for (size_t i = 0; i < aliases.count && !writer.failed; ++i) {
        const alias_record* record = aliases.records[i];
        put_text(writer, record->name);
        put_line_end(writer);
        put_text(writer, record->expansion);
        put_line_end(writer);
    }
    write_chunk(writer);
    return !writer.failed;
}

static bool write_new_file(const std::string& path, const alias_lines_record& aliases) {
    const file_ops_record* ops = alias_file_state().ops;
    void* file = ops->create_file(path.c_str());
    if (!file) {
        return false;
    }
    bool written = false;
    try {
        std::vector<char> chunk(save_chunk_bytes);
        written = write_alias_lines(file, chunk.data(), aliases);
    } catch (...) {
        written = false;
    }
    written = written && ops->flush_file(file);
    bool closed = ops->close_file(file);
    return written && closed;
}

// A step of the save failed: the reason goes to the caller, for the user.
static bool save_failed(std::string* failure, const char* reason) {
    try {
        *failure = reason;
    } catch (...) {
        // The user is told without it.
    }
    return false;
}

static bool save_failed_after_new_file(std::string* failure, const std::string& new_path) {
    alias_file_state_record& alias_file = alias_file_state();
    std::string reason = alias_file.ops->last_error_text();
    alias_file.ops->remove_file(new_path.c_str());
    return save_failed(failure, reason.c_str());
}

// Memory ran out part way: the file is as it was.
static bool save_failed_for_want_of_memory(std::string* failure, const std::string& new_path) {
    if (!new_path.empty()) {
        alias_file_state().ops->remove_file(new_path.c_str());
    }
    return save_failed(failure, "There is not enough memory.");
}

// Keeps a leftover alias.txt.new aside; it is about to be written over.
static bool keep_leftover_new_file_aside(const std::string& new_path) {
    alias_file_state_record& alias_file = alias_file_state();
    if (!alias_file.leftover_new) {
        return true;
    }
    std::string aside;
    if (!keep_aside(new_path, &aside)) {
        return false;
    }
    alias_file.leftover_new = false;
    if (!aside.empty()) {
        warn_kept_aside(kept_aside_reason::interrupted_save, new_path, aside);
    }
    return true;
}

// Keeps alias.txt aside when the table would not write it back: its start
// left some of it out, or another program changed it since.
static bool keep_alias_file_aside_when_needed() {
    alias_file_state_record& alias_file = alias_file_state();
    const std::string& path = alias_file.path;
    // A file that is gone holds nothing to keep; one that has come where
    // there was none is another program's.
    file_stamp_record now = alias_file.ops->stamp_file(path.c_str());
    bool changed = !alias_file.unread && now.exists && now != alias_file.stamp;
    if (!alias_file.unread && !changed) {
        return true;
    }
    std::string aside;
    if (!keep_aside(path, &aside)) {
        return false;
    }
    if (!aside.empty() && (changed || alias_file.tell_unread)) {
        warn_kept_aside(changed ? kept_aside_reason::changed_by_another_program
                                : kept_aside_reason::not_read_whole,
                        path, aside);
    }
    alias_file.unread = false;
    alias_file.tell_unread = false;
    return true;
}

bool write_alias_file(const alias_record* const* records, size_t count, std::string* failure) {
    alias_file_state_record& alias_file = alias_file_state();
    if (alias_file.path.empty()) {
        return false;
    }
    std::string new_path;
    try {
        new_path = new_file_path();
        const file_ops_record* ops = alias_file.ops;
        if (!keep_leftover_new_file_aside(new_path)) {
            return save_failed(failure, ops->last_error_text().c_str());
        }
        if (!write_new_file(new_path, alias_lines_record{records, count}) || !keep_alias_file_aside_when_needed() ||
            !ops->replace_file(new_path.c_str(), alias_file.path.c_str())) {
            return save_failed_after_new_file(failure, new_path);
        }
        // The replace, too, must be on the disk before the change counts.
        ops->flush_directory(alias_file.path.c_str());
        alias_file.stamp = ops->stamp_file(alias_file.path.c_str());
    } catch (...) {
        return save_failed_for_want_of_memory(failure, new_path);
    }
    return true;
}
