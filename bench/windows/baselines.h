// What the plug-in's figures are set beside, measured on the same data in
// the same repetition: what a plain program would take (the fgets loop,
// fwrite + flush) and the true floor of each operation, what no start and
// no crash-safe save can do without.
#pragma once

#include <cstddef>
#include <string>

// Reads every line of the file with the runtime's text-mode fgets into one
// buffer of the alias file's line room; returns the number of lines.
size_t read_lines_with_fgets(const char* path);

// The floor of a start, in its three parts.
struct start_floor_record {
    double read_s = 0;   // one ReadFile of the whole file into memory not touched before
    double pass_s = 0;   // one pass over its bytes
    double touch_s = 0;  // first touch of the records' bytes, fresh memory
    size_t lines = 0;    // what the pass counted, 0 when the read failed
    double total_s() const { return read_s + pass_s + touch_s; }
};

// The bytes a start's records hold at count aliases read from a file of
// file_bytes: each record, and each line's text with its NUL for its CR LF.
size_t start_record_bytes(size_t count, size_t file_bytes);

// Times the floor of a start: the file read whole into memory taken from
// the system for it, counted through once, and record_bytes of fresh
// memory touched once a page. The memory is given back untimed.
start_floor_record time_start_floor(const char* path, size_t record_bytes);

// Writes bytes with one fwrite, flushes the runtime's buffer and the file to
// the disk, closes it. False on failure.
bool write_with_one_fwrite(const char* path, const std::string& bytes);

// The floor of a save: the same bytes put in path's place by the crash-safe
// sequence of the platform layer (platform/file_ops.h), nothing around it:
// a new file beside path, one write, its flush to the disk, the replace of
// path, the close, the folder's flush. False on failure.
bool write_crash_safe(const char* path, const std::string& bytes);
