#include "bench/windows/baselines.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

#include "aliases/alias_record.h"

// The room the alias file's reader gives a line.
static char line_buffer[100000];

size_t read_lines_with_fgets(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        return 0;
    }
    size_t lines = 0;
    while (std::fgets(line_buffer, sizeof line_buffer, file)) {
        ++lines;
    }
    std::fclose(file);
    return lines;
}

bool write_with_one_fwrite(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    // The save's flush: the file's data to the disk.
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    written = FlushFileBuffers(handle) && written;
    return std::fclose(file) == 0 && written;
}

size_t compare_with_each_name(const std::vector<alias_record*>& records, const char* name) {
    size_t equal = 0;
    for (const alias_record* record : records) {
        equal += alias_name_equal(record->name, name) ? 1 : 0;
    }
    return equal;
}
