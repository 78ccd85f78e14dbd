// What the plug-in's figures are set beside, measured on the same data in
// the same repetition: the physical floor of each operation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads every line of the file with the runtime's text-mode fgets into one
// buffer of the alias file's line room; returns the number of lines.
size_t read_lines_with_fgets(const char* path);

// The floor of a start, in its three parts.
struct start_floor_record {
    double read_s = 0;   // one ReadFile of the whole file into a warm buffer
    double pass_s = 0;   // one pass over its bytes
    double touch_s = 0;  // first touch of fresh_bytes of fresh memory
    size_t lines = 0;    // what the pass counted, 0 when the read failed
    double total_s() const { return read_s + pass_s + touch_s; }
};

// The bytes a start's records hold at count aliases read from a file of
// file_bytes: each record, and each line's text with its NUL for its CR LF.
size_t start_record_bytes(size_t count, size_t file_bytes);

// Times the floor of a start: warm must be at least the file's size and
// already touched; fresh_bytes are taken from the system, touched once a
// page and given back (the giving back is not timed).
start_floor_record time_start_floor(const char* path, std::vector<char>& warm, size_t fresh_bytes);

// Writes bytes with one fwrite, flushes the runtime's buffer and the file to
// the disk, closes it. False on failure.
bool write_with_one_fwrite(const char* path, const std::string& bytes);
