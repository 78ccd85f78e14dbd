// The alias file "alias.txt" in the data directory: read once at start
// (alias_file_read.h), rewritten whole after every change
// (alias_file_write.h). What the two share is here: the path, what the start
// found, the version last read or written, the file operations, and the
// names a file is kept aside under.
#pragma once

#include <string>

#include "platform/file_ops.h"

struct alias_file_state_record {
    std::string path;
    // alias.txt must be kept aside, not replaced, by the next save: it
    // existed at start but its aliases are not all in the table.
    bool unread = false;
    // Why, when the user has not been told yet; unreadable files are told
    // at start.
    bool tell_unread = false;
    // alias.txt existed at start but could not be read (another program
    // held it): it is read again until it reads, while it is still unread.
    bool read_later = false;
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

// The one alias file of the plug-in.
alias_file_state_record& alias_file_state();

// The path read_alias_file composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);

// Moves from to the first free name of alias.txt.unread, alias.txt.unread.2,
// ..., named in aside. True when from is out of the way.
bool keep_aside(const std::string& from, std::string* aside);

// Where a save writes the new file before it takes alias.txt's place.
std::string new_file_path();
