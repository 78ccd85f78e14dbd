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

struct alias_file_state_record {
    std::string path;
    // alias.txt must be kept aside, not replaced, by the next save: it
    // exists but its aliases are not all in the table.
    bool unread = false;
    // The start read the aliases from a file a cut save left, not from
    // alias.txt: they are saved at once, so that the next start has them.
    bool read_elsewhere = false;
    // alias.txt existed at start but could not be read (another program
    // held it): it is read again until it reads, while it is still unread.
    bool read_later = false;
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

// Whether path is a temporary file a save may have left: one named as
// temporary_file_path names them, or alias.txt.new, the name that earlier
// versions wrote every save under.
bool is_leftover_name(std::string_view path);

// Moves from to the first free name of alias.txt.unread, alias.txt.unread.2,
// ..., named in aside (the name really made). True when from is out of the
// way; false, with the system's reason in *failure, when the move failed.
bool keep_aside(const std::string& from, std::string* aside, std::string* failure);
