// The alias file "alias.txt" in the data directory: read once at start,
// rewritten whole after every change.
#pragma once

#include <string>

struct file_ops_record;

// Reads the alias file of data_directory (the directory string followed
// directly by "alias.txt") and registers and appends every alias in it.
// A missing file is created empty. A file that exists but cannot be read
// loads nothing, and one whose aliases cannot all be appended (memory runs
// out) loads what it can; either is kept aside by the first save, never
// overwritten. Never throws.
// Remembers the path for save_aliases; a null data_directory means no file.
void load_aliases(const char* data_directory);

// Writes the whole table to a new file beside the alias file, flushes it to
// the disk and only then puts it in the alias file's place. Returns false,
// leaving the old file as it was, when any step fails.
bool save_aliases();

// The path load_aliases composed; empty before it.
const std::string& alias_file_path();

// Replaces the file operations (tests only); null restores the platform's.
void set_file_ops(const file_ops_record* ops);
