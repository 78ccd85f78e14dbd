#include "aliases/alias_file_write.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_keep_aside.h"
#include "aliases/alias_file_names.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_hash.h"
#include "aliases/alias_file_lock.h"
#include "aliases/alias_file_stream.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/text_copy.h"
#include "host_api/host_requests.h"
#include "platform/file_ops.h"

#include <memory>
#include <unordered_set>
#include <utility>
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
    unsigned long failed_code;  // of the write that failed
    byte_hash_record hash;      // of every byte written
};

}  // namespace

static void write_chunk(chunk_writer_record& writer) {
    if (!writer.failed) {
        const file_ops_record* ops = alias_file_state().ops;
        size_t size = static_cast<size_t>(writer.at - writer.begin);
        add_hash_bytes(writer.hash, writer.begin, size);
        writer.failed = !ops->write_file(writer.file, writer.begin, size);
        if (writer.failed) {
            writer.failed_code = ops->last_error_code();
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

// A step of the save failed: what failed, taken at the failing call, and
// the waits the save may still make.
struct save_failure_record {
    file_failure_record failure;
    file_wait_budget_record* waits;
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
            failure.failure = file_failure(file_operation::create, temporary.path);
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
                                  false, 0, byte_hash_record{}};
    write_alias_lines(writer, aliases, alias_file_state().byte_order_mark);
    if (writer.failed) {
        failure.failure = file_failure(file_operation::write, temporary.path);
        failure.failure.system_code = writer.failed_code;
        return false;
    }
    if (!ops->flush_file(temporary.file)) {
        failure.failure = file_failure(file_operation::flush, temporary.path);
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

// Whether the file at path is the version of alias.txt last read or
// written, read through read (the held read checks what a save moved).
static alias_file_check check_file_version(const std::string& path, decltype(file_ops_record::read_file) read,
                                           file_failure_record* failure, file_wait_budget_record& waits) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    file_stamp_record now = ops->stamp_file(path.c_str());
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
    file_stamp_record stamp{false, 0, 0};
    switch (read(path.c_str(), sink, &stamp, waits)) {
    case file_read_status::missing:
        return alias_file_check::gone;
    case file_read_status::unreadable:
        *failure = file_failure(file_operation::read, path);
        return alias_file_check::unreadable;
    case file_read_status::read:
        break;
    }
    bool same = stamp.size == alias_file.version.stamp.size && hashing->hash.length == stamp.size &&
                hash_value(hashing->hash) == alias_file.version.hash;
    return same ? alias_file_check::as_last_seen : alias_file_check::changed;
}

alias_file_check check_alias_file(file_failure_record* failure, file_wait_budget_record& waits) {
    const alias_file_state_record& alias_file = alias_file_state();
    return check_file_version(alias_file.path, alias_file.ops->read_file, failure, waits);
}

// Whether alias.txt holds what the table lacks, whatever its stamp says.
static bool table_lacks_part_of_file() {
    alias_file_condition condition = alias_file_state().condition;
    return condition == alias_file_condition::read_in_part || condition == alias_file_condition::waiting_to_be_read ||
           condition == alias_file_condition::read_over_changes;
}

// Keeps path, a version of alias.txt that the table would not write back,
// aside and tells so. False, with what failed, when it could not be moved.
static bool keep_aside_and_tell(const std::string& path, kept_aside_reason reason, save_failure_record& failure) {
    std::string aside;
    std::string mark;
    if (!keep_aside(path, kept_file_reason_of(reason), &aside, &mark, &failure.failure, *failure.waits)) {
        return false;
    }
    if (!aside.empty()) {
        warn_kept_aside(reason, alias_file_state().path, aside, mark);
    }
    return true;
}

// Operation 5, when the session holds all of alias.txt: alias.txt is moved
// to this save's own name (one move: whatever is there is taken whole), and
// what was moved is checked there, read through a handle that no writer
// shares, so that nobody changes it under the check. The version last read
// or written stays there until the replace is done (*replaced_as_last_seen);
// any other is another program's, and is kept aside. True when alias.txt is
// out of the way; *moved_aside when it is no longer where it was.
static bool move_alias_file_out_of_the_way(const std::string& replaced, bool* moved_aside,
                                           bool* replaced_as_last_seen, save_failure_record& failure) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    if (!ops->move_file(alias_file.path.c_str(), replaced.c_str(), *failure.waits)) {
        if (!ops->file_exists(alias_file.path.c_str())) {
            return true;  // nothing to replace
        }
        failure.failure = file_failure(file_operation::replace, alias_file.path);
        return false;  // as it was: held by another program, or the folder refuses
    }
    alias_file_check check = alias_file_check::unreadable;
    try {
        check = check_file_version(replaced, ops->read_file_unshared, &failure.failure, *failure.waits);
    } catch (...) {
        // Memory ran out: alias.txt goes back before the save fails.
        ops->move_file(replaced.c_str(), alias_file.path.c_str(), *failure.waits);
        throw;
    }
    switch (check) {
    case alias_file_check::gone:
        return true;
    case alias_file_check::as_last_seen:
        // What the session last read or wrote: it goes once the new file is
        // in place, and back when that fails.
        *moved_aside = true;
        *replaced_as_last_seen = true;
        return true;
    case alias_file_check::changed:
        if (keep_aside_and_tell(replaced, kept_aside_reason::changed_by_another_program, failure)) {
            *moved_aside = true;
            return true;
        }
        break;
    case alias_file_check::unreadable:
        break;  // what it holds is not known: it is not written over
    }
    // Back where it was, when nothing took the name since; else another
    // program put a file at alias.txt meanwhile, and what was moved is kept
    // aside and told, never left under a name that no box names.
    *moved_aside = !ops->move_file(replaced.c_str(), alias_file.path.c_str(), *failure.waits);
    if (*moved_aside) {
        file_failure_record why = failure.failure;
        keep_aside_and_tell(replaced, kept_aside_reason::changed_by_another_program, failure);
        failure.failure = why;
    }
    return false;
}

// Operation 5: alias.txt is taken out of the way of the replace. One that
// the session does not hold all of (what the session knows of it says so,
// and why) is kept aside whatever it holds now; any other is moved to this
// save's own name and checked there. True when alias.txt can be put in
// place; *moved_aside when alias.txt is no longer where it was;
// *replaced_as_last_seen when it waits under replaced for the replace.
static bool take_alias_file_out_of_the_way(const std::string& replaced, bool* moved_aside,
                                           bool* replaced_as_last_seen, save_failure_record& failure) {
    alias_file_state_record& alias_file = alias_file_state();
    *moved_aside = false;
    *replaced_as_last_seen = false;
    bool done = false;
    if (table_lacks_part_of_file()) {
        bool there = alias_file.ops->file_exists(alias_file.path.c_str());
        // Told at start already, it is told again: only now is its name known.
        done = keep_aside_and_tell(alias_file.path, kept_aside_reason_of(alias_file.condition), failure);
        *moved_aside = done && there;
    } else {
        done = move_alias_file_out_of_the_way(replaced, moved_aside, replaced_as_last_seen, failure);
    }
    if (done) {
        alias_file.condition = alias_file_condition::read;
    }
    return done;
}

// How often a file that appears under alias.txt between the move out of the
// way and the replace is kept aside before the save gives up.
constexpr int put_in_place_tries = 3;

// Operation 6: the temporary file, still held, goes to alias.txt with a
// move that fails when anything is there: a file another program put
// there since operation 5 (an editor that saves by renaming its own file
// onto alias.txt) is its change, kept aside and told, never written over.
static bool put_temporary_file_in_place(const temporary_file_record& temporary, bool* moved_aside,
                                        save_failure_record& failure) {
    const alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    for (int tries = 1;; ++tries) {
        if (ops->move_file(temporary.path.c_str(), alias_file.path.c_str(), *failure.waits)) {
            return true;
        }
        failure.failure = file_failure(file_operation::replace, alias_file.path);
        if (tries == put_in_place_tries || !ops->file_exists(alias_file.path.c_str())) {
            return false;
        }
        *moved_aside = true;
        if (!keep_aside_and_tell(alias_file.path, kept_aside_reason::changed_by_another_program, failure)) {
            return false;
        }
    }
}

// A step after the temporary file was made failed. Once alias.txt has been
// moved aside, or is missing, the temporary file may be the only whole copy
// of the aliases on the disk: it stays, for the next save to remove or the
// next start to put in place. Else it goes (or, when it cannot, the next
// save that works removes it).
static void close_failed_temporary_file(temporary_file_record& temporary, bool written, bool moved_aside) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    bool keep = written && (moved_aside || !ops->file_exists(alias_file.path.c_str()));
    // One that could not be removed now is removed after the next save.
    // Either stays held: while this client lives, no start takes it for a
    // crash's.
    if (keep || !ops->remove_file(temporary.path.c_str())) {
        try {
            alias_file.kept_temporary_files.push_back({temporary.path, temporary.file});
            temporary.file = nullptr;
            return;
        } catch (...) {
            // Left for the next start, which keeps it aside.
        }
    }
    ops->close_file(temporary.file);
    temporary.file = nullptr;
}

// alias.txt now holds the table: what earlier failed saves kept is no
// longer needed.
static void remove_kept_temporary_files() {
    alias_file_state_record& alias_file = alias_file_state();
    // Removed by name while still held, then let go of.
    for (const held_file_record& kept : alias_file.kept_temporary_files) {
        alias_file.ops->remove_file(kept.path.c_str());
        if (kept.file) {
            alias_file.ops->close_file(kept.file);
        }
    }
    alias_file.kept_temporary_files.clear();
}

static bool save_failed(file_failure_record* failure, const file_failure_record& failed) {
    try {
        *failure = failed;
    } catch (...) {
        failure->operation = failed.operation;
        failure->kind = failed.kind;
        failure->system_code = failed.system_code;  // told without the path
    }
    return false;
}

static file_failure_record out_of_memory_failure() {
    file_failure_record failure;
    failure.kind = file_failure_kind::out_of_memory;
    return failure;
}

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
    switch (take_save_lock(lock, &failure.failure, *failure.waits)) {
    case save_lock_outcome::taken:
        alias_file.lock_failure_told = false;
        break;
    case save_lock_outcome::taken_here_alone:
        if (!alias_file.lock_failure_told) {
            warn_saved_with_folder_lock_alone(save_lock_path(), second_save_lock_path());
            alias_file.lock_failure_told = true;
        }
        break;
    case save_lock_outcome::held_by_another:
    case save_lock_outcome::none_to_be_had:
        // Never written unlocked: the change waits in the table, and the
        // stop's recovery keeps it when no later save can. Nothing was
        // moved, so the temporary file goes: beside a missing alias.txt it
        // would be taken for a cut save's by this client's own read of
        // what the other client leaves.
        close_failed_temporary_file(temporary, false, false);
        return false;
    }
    bool moved_aside = false;
    bool replaced_as_last_seen = false;
    std::string replaced = replaced_file_path(ops->process_id(), alias_file.saves_named);
    if (!take_alias_file_out_of_the_way(replaced, &moved_aside, &replaced_as_last_seen, failure)) {
        close_failed_temporary_file(temporary, true, moved_aside);
        return false;
    }
    bool placed = false;
    try {
        placed = put_temporary_file_in_place(temporary, &moved_aside, failure);
    } catch (...) {
        placed = false;  // memory ran out keeping a file aside
        failure.failure = out_of_memory_failure();
    }
    if (!placed) {
        // The version it replaced goes back, when nothing took its place.
        // Else it is the version last read or written, which the table
        // holds, and the temporary file kept below holds the table: the
        // next save that works removes it.
        if (replaced_as_last_seen) {
            if (ops->move_file(replaced.c_str(), alias_file.path.c_str(), *failure.waits)) {
                moved_aside = false;
            } else {
                try {
                    alias_file.kept_temporary_files.push_back({replaced, nullptr});
                } catch (...) {
                }
            }
        }
        close_failed_temporary_file(temporary, true, moved_aside);
        return false;
    }
    // What it replaced, the version last read or written, is in the table.
    // One that cannot be removed now is a leftover that the next start
    // keeps aside and names.
    if (replaced_as_last_seen && !ops->remove_file(replaced.c_str())) {
        try {
            alias_file.kept_temporary_files.push_back({replaced, nullptr});
        } catch (...) {
        }
    }
    // Its bytes are on the disk already: a close that fails costs nothing.
    ops->close_file(temporary.file);
    temporary.file = nullptr;
    // Operation 7: the replace, too, must be on the disk before the change counts.
    ops->flush_directory(alias_file.path.c_str());
    alias_file.version = temporary.version;
    alias_file.condition = alias_file_condition::read;
    remove_kept_temporary_files();
    return true;
}

bool write_alias_file(const alias_record* const* records, size_t count, file_failure_record* failure,
                      file_wait_budget_record& waits) {
    if (alias_file_state().path.empty()) {
        return false;
    }
    temporary_file_record temporary;
    save_failure_record failed{file_failure_record{}, &waits};
    try {
        if (!save_to_alias_file(alias_lines_record{records, count}, temporary, failed)) {
            return save_failed(failure, failed.failure);
        }
    } catch (...) {
        // Memory ran out part way: alias.txt is as it was.
        if (temporary.file) {
            close_failed_temporary_file(temporary, false, false);
        }
        return save_failed(failure, out_of_memory_failure());
    }
    return true;
}

namespace {

// What alias.txt holds now, kept for the recovery file at stop.
struct file_pairs_record {
    std::vector<std::pair<std::string, std::string>> pairs;
};

}  // namespace

static bool keep_file_pair(void* context, const alias_line_pair_record& pair) {
    static_cast<file_pairs_record*>(context)->pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
    return true;
}

// Reads alias.txt as it is now; false when it cannot be read (a missing
// file reads as none).
static bool read_file_pairs(file_pairs_record& file, file_wait_budget_record& waits) {
    const alias_file_state_record& alias_file = alias_file_state();
    alias_file_stream_record stream;
    start_alias_file_stream(stream, alias_pair_sink_record{&file, &keep_file_pair});
    file_read_sink_record sink = {
        &stream,
        [](void* context, size_t* room) {
            return alias_file_stream_room(*static_cast<alias_file_stream_record*>(context), room);
        },
        [](void* context, size_t got) {
            alias_file_stream_filled(*static_cast<alias_file_stream_record*>(context), got);
        },
    };
    file_stamp_record stamp{false, 0, 0};
    file_read_status status = alias_file.ops->read_file(alias_file.path.c_str(), sink, &stamp, waits);
    return status != file_read_status::unreadable;
}

// A name folded as every lookup by name folds it (fold_name_byte): two names
// fold to the same string exactly when alias_name_equal finds them equal.
static std::string folded_name(const char* name) {
    std::string folded(name);
    name_fold_record fold;
    for (char& c : folded) {
        c = static_cast<char>(fold_name_byte(fold, static_cast<unsigned char>(c)));
    }
    return folded;
}

bool write_recovery_file(const alias_record* const* records, size_t count, const std::vector<std::string>& gone,
                         std::string* recovery_path, file_failure_record* failure, bool* with_file,
                         file_wait_budget_record& waits) {
    const file_ops_record* ops = alias_file_state().ops;
    temporary_file_record recovery;
    *with_file = false;
    try {
        // Every alias the user has: alias.txt's first, but for those of a
        // name the session has, then the session's, as the start merges a
        // file it reads late; putting it in place of alias.txt loses nothing.
        // alias.txt as last seen (or gone) holds nothing the table lacks:
        // the table alone is every alias, and a merge would bring back what
        // the session deleted.
        file_pairs_record file;
        file_failure_record unread;
        alias_file_check check = alias_file_check::gone;
        // alias.txt is read under the save lock, as every read: another
        // client may be between its moves.
        save_lock_record lock;
        if (!alias_file_state().path.empty() && !save_lock_taken(take_save_lock(lock, &unread, waits))) {
            check = alias_file_check::unreadable;
        } else if (!alias_file_state().path.empty()) {
            check = check_alias_file(&unread, waits);
            if (check == alias_file_check::as_last_seen && table_lacks_part_of_file()) {
                check = alias_file_check::changed;
            }
        }
        switch (check) {
        case alias_file_check::as_last_seen:
        case alias_file_check::gone:
            *with_file = true;
            break;
        case alias_file_check::changed:
            *with_file = read_file_pairs(file, waits);
            break;
        case alias_file_check::unreadable:
            break;
        }
        // The file's aliases that the session has, or took away, stay out.
        std::unordered_set<std::string> table_names;
        if (!file.pairs.empty()) {
            table_names.reserve(count + gone.size());
            for (size_t i = 0; i < count; ++i) {
                table_names.insert(folded_name(records[i]->name));
            }
            for (const std::string& name : gone) {
                table_names.insert(folded_name(name.c_str()));
            }
        }
        std::vector<alias_record> merged_records;
        std::vector<const alias_record*> merged;
        merged_records.reserve(file.pairs.size());
        for (const auto& pair : file.pairs) {
            if (table_names.count(folded_name(pair.first.c_str())) == 0) {
                alias_record record{};
                record.name = const_cast<char*>(pair.first.c_str());
                record.expansion = const_cast<char*>(pair.second.c_str());
                merged_records.push_back(record);
            }
        }
        merged.reserve(merged_records.size() + count);
        for (const alias_record& record : merged_records) {
            merged.push_back(&record);
        }
        merged.insert(merged.end(), records, records + count);
        if (merged.empty()) {
            return true;  // nothing to keep: no empty file is written
        }
        std::string folder = ops->temporary_directory();
        if (folder.empty()) {
            file_failure_record none;
            none.kind = file_failure_kind::no_temporary_folder;
            return save_failed(failure, none);
        }
        unsigned long process = ops->process_id();
        for (unsigned long n = 1; !recovery.file; ++n) {
            recovery.path = folder + "aliases-recovered-" + std::to_string(process) + "-" + std::to_string(n) + ".txt";
            bool name_taken = false;
            recovery.file = ops->create_new_file(recovery.path.c_str(), &name_taken);
            if (!recovery.file && !name_taken) {
                return save_failed(failure, file_failure(file_operation::create, recovery.path));
            }
        }
        save_failure_record failed{file_failure_record{}, &waits};
        bool written = write_temporary_file(recovery, alias_lines_record{merged.data(), merged.size()}, failed);
        ops->close_file(recovery.file);
        recovery.file = nullptr;
        if (!written) {
            ops->remove_file(recovery.path.c_str());
            return save_failed(failure, failed.failure);
        }
        *recovery_path = recovery.path;
    } catch (...) {
        if (recovery.file) {
            ops->close_file(recovery.file);
            ops->remove_file(recovery.path.c_str());
        }
        return save_failed(failure, out_of_memory_failure());
    }
    return true;
}
