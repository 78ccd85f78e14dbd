// The alias file "alias.txt" in the data directory: read once at start,
// rewritten whole after every change.
#pragma once

#include <cstddef>
#include <string>

#include "aliases/alias_file_format.h"
#include "aliases/alias_file_stream.h"
#include "host_api/host_interface.h"

struct file_ops_record;

// Reads the alias file of data_directory (the directory string followed
// directly by "alias.txt") and hands every alias in it to sink.
// A missing file is created empty, unless an interrupted save left
// alias.txt.new, which then takes its place and is read. A file that exists
// but cannot be read loads nothing (and is told), and one whose aliases
// cannot all be appended (memory runs out) or that the table would not
// write back byte for byte loads what it can; either is kept aside by the
// first save, never overwritten. A UTF-8 byte-order mark is no part of the
// first name, and saves write it back. Never throws.
// Remembers the path for write_alias_file; a null data_directory means no file.
void read_alias_file(const char* data_directory, const alias_pair_sink_record& sink);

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

// The path read_alias_file composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);
