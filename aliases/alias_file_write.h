// The save of the alias file: writing the table to a new file, keeping aside
// what must not be written over, and replacing alias.txt. Shows nothing: it
// hands back what happened, and posts what was kept aside
// (alias_file_warnings.h).
#pragma once

#include <cstddef>
#include <string>

#include "host_api/host_interface.h"

// Writes the count records, in order, to a new file beside the alias file, flushes it to
// the disk and only then puts it in the alias file's place, then flushes the
// directory, so that the change is on the disk when the save returns.
// Before the alias file is replaced it is kept aside (alias.txt.unread,
// alias.txt.unread.2, ...) when the table would not write it back: the
// read did not hand over all of it, or another program changed it since it was
// last read or written; and so is an alias.txt.new an interrupted save left.
// Returns false, leaving the old file as it was, when any step fails, with
// the system's reason for the user in failure; whether it is told is the
// store's affair.
bool write_alias_file(const alias_record* const* records, size_t count, std::string* failure);
