// The file operations the alias file is built from, one small table per
// platform. The alias file goes through the active table so that tests can
// make any single step fail.
#pragma once

#include <cstddef>
#include <string>

enum class file_read_status {
    read,        // the whole file is in contents
    missing,     // no such file (or its directory is gone)
    unreadable,  // it exists but could not be opened or read
};

struct file_ops_record {
    // Reads the whole file into contents. Never throws: a file that memory
    // cannot hold is unreadable, and nothing is left open.
    file_read_status (*read_file)(const char* path, std::string* contents);
    // Creates or empties a file for writing; null on failure.
    void* (*create_file)(const char* path);
    // Each returns false on failure.
    bool (*write_file)(void* file, const char* data, size_t size);
    bool (*flush_file)(void* file);  // to the disk, not only the runtime's buffer
    bool (*close_file)(void* file);
    // Moves from onto to in one step, replacing to.
    bool (*replace_file)(const char* from, const char* to);
    // Moves from to to, failing when to exists.
    bool (*move_file)(const char* from, const char* to);
    bool (*remove_file)(const char* path);
    bool (*file_exists)(const char* path);
};

extern const file_ops_record platform_file_ops;
