#include "aliases/alias_file.h"

#include "aliases/alias_file_format.h"
#include "aliases/alias_file_stream.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/text_copy.h"
#include "platform/file_ops.h"

#include <cstring>
#include <vector>

namespace {

struct alias_file_record {
    std::string path;
    // alias.txt must be kept aside, not replaced, by the next save: it
    // existed at start but its aliases are not all in the table.
    bool unread = false;
    // Why, when the user has not been told yet; unreadable files are told
    // at start.
    bool tell_unread = false;
    // alias.txt.new left by a save that did not finish: kept aside before
    // the next save writes a new one.
    bool leftover_new = false;
    // alias.txt began with a UTF-8 byte-order mark, which saves write back.
    bool byte_order_mark = false;
    // alias.txt as it was last read or written; another version was made
    // by another program.
    file_stamp_record stamp{false, 0, 0};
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

static std::string new_file_path() {
    return alias_file.path + ".new";
}

static void create_empty_alias_file() {
    void* file = alias_file.ops->create_file(alias_file.path.c_str());
    if (file) {
        alias_file.ops->close_file(file);
    }
}

static char* stream_room(void* context, size_t* room) {
    return alias_file_stream_room(*static_cast<alias_file_stream_record*>(context), room);
}

static void stream_filled(void* context, size_t got) {
    alias_file_stream_filled(*static_cast<alias_file_stream_record*>(context), got);
}

// An interrupted save may have left alias.txt.new. With alias.txt gone it
// becomes alias.txt, the save it finishes; beside alias.txt it is kept
// aside before the next save writes a new one. False when it could not be
// put in place, so that the aliases are read from it where it is.
static bool finish_interrupted_save() {
    const file_ops_record* ops = alias_file.ops;
    std::string new_path = new_file_path();
    if (!ops->file_exists(new_path.c_str())) {
        return true;
    }
    if (ops->file_exists(alias_file.path.c_str())) {
        alias_file.leftover_new = true;
        return true;
    }
    if (ops->move_file(new_path.c_str(), alias_file.path.c_str())) {
        ops->flush_directory(alias_file.path.c_str());
        return true;
    }
    alias_file.leftover_new = true;
    return false;
}

// Reads the file at the composed path and hands its pairs to sink, as
// they come (alias_file_stream.h).
static void read_aliases(const alias_pair_sink_record& sink) {
    const file_ops_record* ops = alias_file.ops;
    bool in_place = finish_interrupted_save();
    std::string read_path = in_place ? alias_file.path : new_file_path();
    alias_file_stream_record stream;
    start_alias_file_stream(stream, sink);
    file_read_status status = ops->read_file(read_path.c_str(), file_read_sink_record{&stream, &stream_room, &stream_filled});
    switch (status) {
    case file_read_status::missing:
        create_empty_alias_file();
        break;
    case file_read_status::unreadable:
        // The reason now, before another operation takes its place. What
        // came before a read failed is in the table, the file kept aside.
        alias_file.unread = true;
        warn_unreadable_at_start(read_path, ops->last_error_text());
        break;
    case file_read_status::read:
        alias_file.byte_order_mark = stream.byte_order_mark;
        if (!alias_file_stream_read_whole(stream)) {
            alias_file.unread = in_place;
            alias_file.tell_unread = in_place;
        }
        break;
    }
    alias_file.stamp = ops->stamp_file(alias_file.path.c_str());
}

void read_alias_file(const char* data_directory, const alias_pair_sink_record& sink) {
    alias_file.unread = false;
    alias_file.tell_unread = false;
    alias_file.leftover_new = false;
    alias_file.byte_order_mark = false;
    alias_file.stamp = file_stamp_record{false, 0, 0};
    alias_file.path.clear();
    if (!data_directory) {
        return;
    }
    try {
        alias_file.path = std::string(data_directory) + "alias.txt";
        read_aliases(sink);
    } catch (...) {
        // Memory ran out part way: the start goes on with what is in, and
        // a save must not write over aliases the sink lacks.
        alias_file.unread = !alias_file.path.empty();
    }
}

// Moves from to the first free name of alias.txt.unread, alias.txt.unread.2,
// ..., named in aside. True when from is out of the way.
static bool keep_aside(const std::string& from, std::string* aside) {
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
        writer.failed = !alias_file.ops->write_file(writer.file, writer.begin, size);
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
    if (alias_file.byte_order_mark) {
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
    const file_ops_record* ops = alias_file.ops;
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
    std::string reason = alias_file.ops->last_error_text();
    alias_file.ops->remove_file(new_path.c_str());
    return save_failed(failure, reason.c_str());
}

// Memory ran out part way: the file is as it was.
static bool save_failed_for_want_of_memory(std::string* failure, const std::string& new_path) {
    if (!new_path.empty()) {
        alias_file.ops->remove_file(new_path.c_str());
    }
    return save_failed(failure, "There is not enough memory.");
}

// Keeps a leftover alias.txt.new aside; it is about to be written over.
static bool keep_leftover_new_file_aside(const std::string& new_path) {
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
