#include "aliases/alias_file_write.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_hash.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/text_copy.h"
#include "platform/file_ops.h"

#include <memory>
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
    std::string reason;     // of the write that failed
    byte_hash_record hash;  // of every byte written
};

}  // namespace

static void write_chunk(chunk_writer_record& writer) {
    if (!writer.failed) {
        const file_ops_record* ops = alias_file_state().ops;
        size_t size = static_cast<size_t>(writer.at - writer.begin);
        add_hash_bytes(writer.hash, writer.begin, size);
        writer.failed = !ops->write_file(writer.file, writer.begin, size);
        if (writer.failed) {
            writer.reason = ops->last_error_text();
        }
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

// Writes every alias's two lines, in order, and at least one chunk, into
// writer's file; the hash of what was written is left in writer.
static void write_alias_lines(chunk_writer_record& writer, const alias_lines_record& aliases,
                              bool byte_order_mark) {
    if (byte_order_mark) {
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
}

namespace {

// One save's temporary file, open until the replace.
struct temporary_file_record {
    std::string path;
    void* file = nullptr;
    alias_file_version_record version;  // of the bytes written
};

// A step of the save failed: the reason, taken at the failing call.
struct save_failure_record {
    std::string reason;
};

}  // namespace

// Operation 1: a file of this save's own, made with exclusive create.
static bool create_temporary_file(temporary_file_record& temporary, save_failure_record& failure) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    unsigned long process = ops->process_id();
    for (;;) {
        temporary.path = temporary_file_path(process, ++alias_file.saves_named);
        bool name_taken = false;
        temporary.file = ops->create_new_file(temporary.path.c_str(), &name_taken);
        if (temporary.file) {
            return true;
        }
        if (!name_taken) {
            failure.reason = ops->last_error_text();
            return false;
        }
    }
}

// Operations 2 and 3: the table, every write checked, then flushed; its stamp
// from the handle that wrote it.
static bool write_temporary_file(temporary_file_record& temporary, const alias_lines_record& aliases,
                                 save_failure_record& failure) {
    const file_ops_record* ops = alias_file_state().ops;
    std::vector<char> chunk(save_chunk_bytes);
    chunk_writer_record writer = {temporary.file, chunk.data(), chunk.data(), chunk.data() + save_chunk_bytes,
                                  false, std::string(), byte_hash_record{}};
    write_alias_lines(writer, aliases, alias_file_state().byte_order_mark);
    if (writer.failed) {
        failure.reason = writer.reason;
        return false;
    }
    if (!ops->flush_file(temporary.file)) {
        failure.reason = ops->last_error_text();
        return false;
    }
    temporary.version = alias_file_version_record{ops->stamp_open_file(temporary.file), hash_value(writer.hash)};
    return true;
}

namespace {

struct hashing_sink_record {
    char buffer[65536];
    byte_hash_record hash;
};

}  // namespace

alias_file_check check_alias_file(std::string* reason) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    file_stamp_record now = ops->stamp_file(alias_file.path.c_str());
    if (!now.exists) {
        return alias_file_check::gone;
    }
    if (!alias_file.version.stamp.exists || now.size != alias_file.version.stamp.size) {
        return alias_file_check::changed;
    }
    auto hashing = std::make_unique<hashing_sink_record>();
    file_read_sink_record sink = {
        hashing.get(),
        [](void* context, size_t* room) {
            *room = sizeof static_cast<hashing_sink_record*>(context)->buffer;
            return static_cast<hashing_sink_record*>(context)->buffer;
        },
        [](void* context, size_t got) {
            auto* hashing = static_cast<hashing_sink_record*>(context);
            add_hash_bytes(hashing->hash, hashing->buffer, got);
        },
    };
    file_stamp_record read{false, 0, 0};
    // A save runs on the host's thread: brief waits only.
    switch (ops->read_file(alias_file.path.c_str(), sink, &read, file_wait::brief)) {
    case file_read_status::missing:
        return alias_file_check::gone;
    case file_read_status::unreadable:
        *reason = ops->last_error_text();
        return alias_file_check::unreadable;
    case file_read_status::read:
        break;
    }
    bool same = read.size == alias_file.version.stamp.size && hashing->hash.length == read.size &&
                hash_value(hashing->hash) == alias_file.version.hash;
    return same ? alias_file_check::as_last_seen : alias_file_check::changed;
}

// Operation 5: alias.txt is kept aside when the table would not write it back:
// its start left some of it out, or another program changed it since. True
// when alias.txt can be replaced; *moved_aside when it was moved.
static bool keep_alias_file_aside_when_needed(bool* moved_aside, save_failure_record& failure) {
    alias_file_state_record& alias_file = alias_file_state();
    *moved_aside = false;
    // A file the start did not read whole is kept aside whatever it holds now.
    alias_file_check check = alias_file.unread ? alias_file_check::changed : check_alias_file(&failure.reason);
    if (check == alias_file_check::unreadable) {
        return false;  // what it holds is not known: it is not written over
    }
    if (check == alias_file_check::as_last_seen) {
        return true;
    }
    std::string aside;
    if (check == alias_file_check::changed && !keep_aside(alias_file.path, &aside, &failure.reason)) {
        return false;
    }
    *moved_aside = !aside.empty();
    if (*moved_aside) {
        // Told at start as unreadable, it is told again: only now is its name known.
        warn_kept_aside(alias_file.unread ? kept_aside_reason::not_read_whole
                                          : kept_aside_reason::changed_by_another_program,
                        alias_file.path, aside);
    }
    alias_file.unread = false;
    return true;
}

// A step after the temporary file was made failed. Once alias.txt has been
// moved aside, or is missing, the temporary file may be the only whole copy
// of the aliases on the disk: it stays, for the next save to remove or the
// next start to put in place. Else it goes (or, when it cannot, the next
// save that works removes it).
static void close_failed_temporary_file(temporary_file_record& temporary, bool written, bool moved_aside) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    ops->close_file(temporary.file);
    temporary.file = nullptr;
    bool keep = written && (moved_aside || !ops->file_exists(alias_file.path.c_str()));
    // One that could not be removed now is removed after the next save.
    if (keep || !ops->remove_file(temporary.path.c_str())) {
        try {
            alias_file.kept_temporary_files.push_back(temporary.path);
        } catch (...) {
            // Left for the next start, which keeps it aside.
        }
    }
}

// alias.txt now holds the table: what earlier failed saves kept is no
// longer needed.
static void remove_kept_temporary_files() {
    alias_file_state_record& alias_file = alias_file_state();
    for (const std::string& path : alias_file.kept_temporary_files) {
        alias_file.ops->remove_file(path.c_str());
    }
    alias_file.kept_temporary_files.clear();
}

static bool save_failed(std::string* failure, const std::string& reason) {
    try {
        *failure = reason.empty() ? "The system gave no reason." : reason;
    } catch (...) {
        // The user is told without it.
    }
    return false;
}

namespace {

// The save lock, let go however the save ends.
struct save_lock_record {
    void* held = nullptr;
    ~save_lock_record() {
        if (held) {
            alias_file_state().ops->unlock_file(held);
        }
    }
};

}  // namespace

// The steps of a save, each leaving on the disk every alias the user has.
static bool save_to_alias_file(const alias_lines_record& aliases, temporary_file_record& temporary,
                               save_failure_record& failure) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    if (!create_temporary_file(temporary, failure)) {
        return false;
    }
    if (!write_temporary_file(temporary, aliases, failure)) {
        close_failed_temporary_file(temporary, false, false);
        return false;
    }
    // From the check to the replace no other client's save may come in
    // between: its replace there would be written over unseen.
    save_lock_record lock;
    lock.held = ops->lock_file((alias_file.path + ".lock").c_str());
    if (!lock.held) {
        failure.reason = ops->last_error_text();
        close_failed_temporary_file(temporary, true, false);
        return false;
    }
    bool moved_aside = false;
    if (!keep_alias_file_aside_when_needed(&moved_aside, failure)) {
        close_failed_temporary_file(temporary, true, false);
        return false;
    }
    // Operation 6, while the file is still held: no other program's start takes
    // it for a leftover in between.
    if (!ops->replace_file(temporary.path.c_str(), alias_file.path.c_str())) {
        failure.reason = ops->last_error_text();
        close_failed_temporary_file(temporary, true, moved_aside);
        return false;
    }
    // Its bytes are on the disk already: a close that fails costs nothing.
    ops->close_file(temporary.file);
    temporary.file = nullptr;
    // Operation 7: the replace, too, must be on the disk before the change counts.
    ops->flush_directory(alias_file.path.c_str());
    alias_file.version = temporary.version;
    remove_kept_temporary_files();
    return true;
}

bool write_alias_file(const alias_record* const* records, size_t count, std::string* failure) {
    if (alias_file_state().path.empty()) {
        return false;
    }
    temporary_file_record temporary;
    save_failure_record failed;
    try {
        if (!save_to_alias_file(alias_lines_record{records, count}, temporary, failed)) {
            return save_failed(failure, failed.reason);
        }
    } catch (...) {
        // Memory ran out part way: alias.txt is as it was.
        if (temporary.file) {
            close_failed_temporary_file(temporary, false, false);
        }
        return save_failed(failure, not_enough_memory_text);
    }
    return true;
}

bool write_recovery_file(const alias_record* const* records, size_t count, std::string* recovery_path,
                         std::string* failure) {
    const file_ops_record* ops = alias_file_state().ops;
    temporary_file_record recovery;
    try {
        std::string folder = ops->temporary_directory();
        if (folder.empty()) {
            return save_failed(failure, "There is no folder for temporary files.");
        }
        unsigned long process = ops->process_id();
        for (unsigned long n = 1; !recovery.file; ++n) {
            recovery.path = folder + "aliases-recovered-" + std::to_string(process) + "-" + std::to_string(n) + ".txt";
            bool name_taken = false;
            recovery.file = ops->create_new_file(recovery.path.c_str(), &name_taken);
            if (!recovery.file && !name_taken) {
                return save_failed(failure, ops->last_error_text());
            }
        }
        save_failure_record failed;
        bool written = write_temporary_file(recovery, alias_lines_record{records, count}, failed);
        ops->close_file(recovery.file);
        recovery.file = nullptr;
        if (!written) {
            ops->remove_file(recovery.path.c_str());
            return save_failed(failure, failed.reason);
        }
        *recovery_path = recovery.path;
    } catch (...) {
        if (recovery.file) {
            ops->close_file(recovery.file);
            ops->remove_file(recovery.path.c_str());
        }
        return save_failed(failure, not_enough_memory_text);
    }
    return true;
}
