#include "bench/windows/baselines.h"

#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bench/windows/bench_clock.h"
#include "host_api/host_interface.h"
#include "platform/file_ops.h"

// The room the alias file's reader gives a line.
static char line_buffer[100000];

// A line longer than 99,999 characters comes back from fgets in pieces and counts once per piece.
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

size_t start_record_bytes(size_t count, size_t file_bytes) {
    return count * sizeof(alias_record) + file_bytes - 2 * count;
}

// Reads the whole file into memory taken from the system for it, as yet
// untouched, so that the read's page faults are paid as a start pays its
// own. Returns the bytes read (0 on failure) and the memory in *memory.
static size_t read_into_fresh_memory(const char* path, char** memory) {
    *memory = nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD size = GetFileSize(file, nullptr);
    DWORD got = 0;
    bool read = false;
    if (size != INVALID_FILE_SIZE && size > 0) {
        *memory = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        read = *memory && ReadFile(file, *memory, size, &got, nullptr) && got == size;
    }
    CloseHandle(file);
    return read ? got : 0;
}

// A word at a time, as a reader that looks for line ends does; only a word
// holding a line feed is looked at byte by byte.
static size_t count_line_feeds(const char* bytes, size_t size) {
    size_t lines = 0;
    size_t at = 0;
    for (; at + 4 <= size; at += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + at, 4);
        uint32_t feeds = word ^ 0x0A0A0A0Au;  // a zero byte where a line feed was
        // Nonzero exactly when some byte of feeds is zero. The bytes "ab\nc" give feeds
        // 0x6900686B, and the test leaves 0x00800000.
        if (((feeds - 0x01010101u) & ~feeds & 0x80808080u) == 0) {
            continue;
        }
        for (size_t k = 0; k < 4; ++k) {
            lines += bytes[at + k] == '\n';
        }
    }
    // The last one to three bytes, when the size is no multiple of four.
    for (; at < size; ++at) {
        lines += bytes[at] == '\n';
    }
    return lines;
}

start_floor_record time_start_floor(const char* path, size_t record_bytes) {
    start_floor_record floor;
    double begin = seconds_now();
    char* bytes = nullptr;
    size_t size = read_into_fresh_memory(path, &bytes);
    double read = seconds_now();
    floor.lines = size ? count_line_feeds(bytes, size) : 0;
    double passed = seconds_now();
    auto fresh = static_cast<volatile char*>(
        VirtualAlloc(nullptr, record_bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    for (size_t at = 0; fresh && at < record_bytes; at += 4096) {
        fresh[at] = 1;
    }
    double touched = seconds_now();
    if (bytes) {
        VirtualFree(bytes, 0, MEM_RELEASE);
    }
    if (fresh) {
        VirtualFree(const_cast<char*>(fresh), 0, MEM_RELEASE);
    } else {
        floor.lines = 0;
    }
    floor.read_s = read - begin;
    floor.pass_s = passed - read;
    floor.touch_s = touched - passed;
    return floor;
}

bool write_with_one_fwrite(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands left of && so that it runs even after a short write. It must precede
    // FlushFileBuffers, which cannot see bytes still in the C runtime's buffer.
    written = std::fflush(file) == 0 && written;
    // The save's flush: the file's data to the disk.
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    written = FlushFileBuffers(handle) && written;
    return std::fclose(file) == 0 && written;
}

bool write_crash_safe(const char* path, const std::string& bytes) {
    const file_ops_record& ops = platform_file_ops;
    std::string temporary = std::string(path) + ".new";
    file_wait_budget_record waits = host_call_wait_budget();
    bool name_taken = false;
    void* file = ops.create_new_file(temporary.c_str(), &name_taken);
    if (!file && name_taken && ops.remove_file(temporary.c_str())) {
        file = ops.create_new_file(temporary.c_str(), &name_taken);  // what a failed run left
    }
    if (!file) {
        return false;
    }
    bool saved = ops.write_file(file, bytes.data(), bytes.size()) && ops.flush_file(file) &&
                 ops.replace_file(temporary.c_str(), path, waits);
    saved = ops.close_file(file) && saved;
    if (!saved) {
        ops.remove_file(temporary.c_str());
        return false;
    }
    ops.flush_directory(path);
    return true;
}
