// The alias file "alias.txt" in the data directory: read once at start
// (alias_file_read.h), rewritten whole after every change
// (alias_file_write.h). What the two share is here: the path, what the start
// found, the version last read or written, the file operations, the names a
// save writes under and the names a file is kept aside under.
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
    // removed once a later save has replaced alias.txt.
    std::vector<std::string> kept_temporary_files;
    unsigned long saves_named = 0;  // the last number in a temporary file's name
    const file_ops_record* ops = &platform_file_ops;
};

// The one alias file of the plug-in.
alias_file_state_record& alias_file_state();

// The path read_alias_file composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);

// The name of a save's temporary file: alias.txt.PROCESS-N.tmp, with this
// process's number and a number of its own; no other writer uses it.
std::string temporary_file_path(unsigned long process, unsigned long n);

// The name a save moves alias.txt to while it checks it and puts its own
// file in place: alias.txt.PROCESS-N.old, N the save's number.
std::string replaced_file_path(unsigned long process, unsigned long n);
bool is_replaced_file_name(std::string_view path);

// Whether path is a file a save may have left: its temporary file, named as
// temporary_file_path names them, the alias.txt it was replacing
// (replaced_file_path), or alias.txt.new, the name that earlier versions
// wrote every save under.
bool is_leftover_name(std::string_view path);

// Moves from to the first free name of alias.txt.unread, alias.txt.unread.2,
// ..., named in aside (the name really made). The name is first made with
// exclusive create, so that nothing there is opened or written over, a link
// included, and from is then moved onto that file of this session's own.
// True when from is out of the way; false, with what failed in *failure,
// when the move failed.
//
// Before the move, a record beside the kept name, aside + ".untold" (made
// with exclusive create, holding this process's number), says that no box
// has named it yet; *mark names it when it was made, and the box that names
// the kept file clears it (remove_told_marks), so that a crash between the
// move and the box leaves a box for the next start to show.
bool keep_aside(const std::string& from, std::string* aside, std::string* mark, file_failure_record* failure,
                file_wait_budget_record& waits);

// The told handler of the notices: removes each record of marks (one path a
// line), which keep_aside made.
void remove_told_marks(const std::string& marks);

// What the next start tells of a kept-aside file that no box named.
struct untold_file_record {
    std::string kept;  // the kept-aside file
    std::string mark;  // its record
};

// The files beside alias.txt that a start looks for, from one listing of
// its folder: what cut saves left (is_leftover_name) and the records of
// kept-aside files that no box named yet (keep_aside). No other name is
// kept: a folder of many kept-aside files costs no memory here. Empty when
// the folder cannot be listed.
struct alias_file_neighbours_record {
    std::vector<std::string> leftovers;
    std::vector<std::string> untold_marks;
};
alias_file_neighbours_record list_alias_file_neighbours();

// Of the records in marks, those that a client no longer running left
// (killed between its keep-aside and its box), with their kept files. A
// record whose kept file is gone or empty (the client died before the
// move) is removed, with the empty file it had made. Records of a live
// client are its own to clear.
std::vector<untold_file_record> find_untold_files(const std::vector<std::string>& marks);

// A failure of operation on path, with the code of the operation that just
// failed.
file_failure_record file_failure(file_operation operation, const std::string& path);
