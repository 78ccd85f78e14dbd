// The alias file "alias.txt" in the data directory: read once at start,
// rewritten whole after every change.
#pragma once

#include <string>

struct file_ops_record;

// Reads the alias file of data_directory (the directory string followed
// directly by "alias.txt") and registers and appends every alias in it.
// A missing file is created empty, unless an interrupted save left
// alias.txt.new, which then takes its place and is read. A file that exists
// but cannot be read loads nothing (and is told), and one whose aliases
// cannot all be appended (memory runs out) or that the table would not
// write back byte for byte loads what it can; either is kept aside by the
// first save, never overwritten. A UTF-8 byte-order mark is no part of the
// first name, and saves write it back. Never throws.
// Remembers the path for save_aliases; a null data_directory means no file.
void load_aliases(const char* data_directory);

// Writes the whole table to a new file beside the alias file, flushes it to
// the disk and only then puts it in the alias file's place, then flushes the
// directory, so that the change is on the disk when the save returns.
// Before the alias file is replaced it is kept aside (alias.txt.unread,
// alias.txt.unread.2, ...) when the table would not write it back: the
// start did not read all of it, or another program changed it since it was
// last read or written; and so is an alias.txt.new an interrupted save left.
// Returns false, leaving the old file as it was, when any step fails: the
// file then lags the table until a later save succeeds, and the first
// failure of such a run is told (alias_file_warnings.h).
bool save_aliases();

// True when the last save failed.
bool alias_file_lags();
// The stop sequence's step before the table is cleared: one more save when
// the last one failed, so that a fault gone by then costs nothing.
void save_lagging_aliases();

// The path load_aliases composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);
