// The alias file "alias.txt" in the data directory: read once at start
// (alias_file_read.h), rewritten whole after every change
// (alias_file_write.h). What the two share is here: the path, what the start
// found, the version last read or written, the files this client holds, and
// the file operations. The names beside alias.txt are in
// alias_file_names.h, the keep-aside in alias_file_keep_aside.h, what a
// start tells of kept files no box named in untold_kept_files.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_ops.h"

// One version of alias.txt: its stamp, taken from the handle that read or
// wrote its bytes, and the hash of those bytes.
struct alias_file_version_record {
    file_stamp_record stamp{false, 0, 0};
    uint64_t hash = 0;
};

// alias.txt as the session knows it. What a save does with the file on
// the disk, and what it tells when it keeps it aside, follows from this.
enum class alias_file_condition {
    no_file,             // no data folder, or before the start: nothing is read or written
    read,                // read whole (or made empty, or written): replaced while it is as last seen
    waiting_to_be_read,  // another program held it at start: read again until it reads, never
                         // written over unread
    read_in_part,        // not all of it is in the table, or a save would not give it back:
                         // kept aside by the first save
    read_elsewhere,      // the start read a whole file a cut save left, not alias.txt: saved at once
    read_over_changes,   // read late, after the session had changed aliases it also holds: kept
                         // aside by the first save, so that the file's texts stay on the disk
};

// What failed, kept as data: the operation, the file and the system's code;
// worded only for the box (alias_file_warnings.h).
enum class file_operation { read, create, write, flush, replace, keep_aside, lock, list };
enum class file_failure_kind {
    system,               // the system refused: system_code says why
    lock_held,            // another client holds the save lock for longer than the wait
    out_of_memory,
    no_temporary_folder,  // for the recovery file at stop
    no_lock,              // no save lock at all could be had (alias_file_lock.h)
};
struct file_failure_record {
    file_operation operation = file_operation::read;
    file_failure_kind kind = file_failure_kind::system;
    std::string path;
    unsigned long system_code = 0;
};

// A file this client holds open (create_new_file, claim_file), so that
// every other client sees that its owner is alive.
struct held_file_record {
    std::string path;
    void* file = nullptr;
};

struct alias_file_state_record {
    std::string path;
    alias_file_condition condition = alias_file_condition::no_file;
    // The run of saves that had the folder's lock on this machine alone
    // (neither lock file could be made) has been told: told again only
    // after a save that took a lock file.
    bool lock_failure_told = false;
    // alias.txt began with a UTF-8 byte-order mark, which saves write back.
    bool byte_order_mark = false;
    // alias.txt as it was last read or written; any other version was made
    // by another program. No stamp when there was no file.
    alias_file_version_record version;
    // This session's temporary files that a failed save had to keep (alias.txt
    // was kept aside or missing, so one of them may be the only whole copy):
    // held open, so that no other client's start takes them for a crash's,
    // and removed once a later save has replaced alias.txt.
    std::vector<held_file_record> kept_temporary_files;
    // The records of kept files that no box has named yet, this client's own
    // and those it took over from a client that died: held open until the
    // box has been shown (alias_file_keep_aside.h).
    std::vector<held_file_record> held_records;
    unsigned long saves_named = 0;  // the last number in a temporary file's name
    const file_ops_record* ops = &platform_file_ops;
};

// The one alias file of the plug-in.
alias_file_state_record& alias_file_state();

// The path read_alias_file composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);

// Closes the record this client holds under path, if it holds it, and
// forgets it: it is no longer marked as this client's.
void let_go_of_held_record(const std::string& path);

// Closes every file this client holds without removing any: what they
// mark is left for the next start to recover or tell (at unload, and
// before a start of its own).
void release_held_alias_files();

// A failure of operation on path, with the code of the operation that just
// failed.
file_failure_record file_failure(file_operation operation, const std::string& path);
