// Whole files as bytes, for the tests on either system.
#pragma once

#include <cstddef>
#include <string>

// The file's bytes, or "<missing>" when it cannot be opened.
std::string read_file_bytes(const std::string& path);
// Writes exactly bytes over the file; a file that cannot be written fails the test.
void write_file_bytes(const std::string& path, const std::string& bytes);

// Plants in directory (its path ending in a separator) count files kept
// aside, kept_file_name(1) on, each holding one alias, with a record in the
// plug-in's format that says why (a record's word) and names a client that
// is gone.
void plant_kept_files_with_records(const std::string& directory, size_t count, const std::string& why);
