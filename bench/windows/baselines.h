// What the plug-in's figures are set beside, measured on the same data in
// the same run: the physical floor of each operation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host_api/host_interface.h"

// Reads every line of the file with the runtime's text-mode fgets into one
// buffer of the alias file's line room; returns the number of lines.
size_t read_lines_with_fgets(const char* path);

// Writes bytes with one fwrite, flushes the runtime's buffer and the file to
// the disk, closes it. False on failure.
bool write_with_one_fwrite(const char* path, const std::string& bytes);

// Compares name with the name of each record, as a lookup that misses does;
// returns how many were equal.
size_t compare_with_each_name(const std::vector<alias_record*>& records, const char* name);
