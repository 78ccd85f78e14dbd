#include "platform/file_ops.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

// The error of the last operation that failed.
static DWORD last_error = 0;

static bool failed() {
    last_error = GetLastError();
    return false;
}

// Errors another program's handle gives for a moment: it opened the file
// without sharing, or it holds it open while we replace or move it.
static bool held_by_another_program(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Runs attempt, and while it fails because another program holds the file,
// again after each of these waits: about 70 ms in all, the most the host's
// thread can spare, and long enough for a scanner or an indexer to let go.
static const DWORD retry_waits_ms[] = {0, 1, 10, 20, 40};

template <typename attempt_fn>
static bool try_while_held(attempt_fn attempt) {
    if (attempt()) {
        return true;
    }
    for (DWORD wait : retry_waits_ms) {
        if (!held_by_another_program(GetLastError())) {
            break;
        }
        Sleep(wait);
        if (attempt()) {
            return true;
        }
    }
    return failed();
}

// A file another program opened without sharing (a scanner or a backup
// tool), as against one it holds while we replace or move it, which also
// gives access denied.
static bool opened_without_sharing(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Opening to read waits longer for a file opened without sharing: after the
// waits above, these, about 1 s in all; then the start goes on without the
// file and reads it again later. Access denied (a directory, a file the user
// may not read) is no hold that ends, and gets the short waits alone.
static const DWORD read_retry_waits_ms[] = {80, 150, 200, 250, 250};

template <typename attempt_fn>
static bool try_while_held_to_read(attempt_fn attempt) {
    if (try_while_held(attempt)) {
        return true;
    }
    for (DWORD wait : read_retry_waits_ms) {
        if (!opened_without_sharing(last_error)) {
            break;
        }
        Sleep(wait);
        if (attempt()) {
            return true;
        }
        failed();
    }
    return false;
}

// Reads the rest of an open file into sink; false when a read fails.
static bool read_open_file(HANDLE file, const file_read_sink_record& sink) {
    for (;;) {
        size_t room = 0;
        char* into = sink.room(sink.context, &room);
        DWORD got = 0;
        if (!ReadFile(file, into, static_cast<DWORD>(std::min<size_t>(room, 0x40000000)), &got, nullptr)) {
            return false;
        }
        sink.filled(sink.context, got);
        if (got == 0) {
            return true;
        }
    }
}

static file_stamp_record stamp_of_handle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        return {false, 0, 0};
    }
    uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    uint64_t time = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                    info.ftLastWriteTime.dwLowDateTime;
    return {true, size, time};
}

static file_read_status windows_read_file(const char* path, const file_read_sink_record& sink,
                                          file_stamp_record* stamp, file_wait wait) {
    HANDLE file = INVALID_HANDLE_VALUE;
    auto open = [&] {
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    };
    bool opened = wait == file_wait::start ? try_while_held_to_read(open) : try_while_held(open);
    if (!opened) {
        DWORD error = last_error;
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                   ? file_read_status::missing
                   : file_read_status::unreadable;
    }
    bool read = false;
    try {
        read = read_open_file(file, sink);
        if (!read) {
            failed();  // the read's own reason
        }
    } catch (...) {
        // Memory ran out. The handle must not outlive the call: held open,
        // it would keep every later save from replacing the file. The
        // reason is that, not whatever error came last.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        failed();
    }
    if (read && stamp) {
        *stamp = stamp_of_handle(file);
    }
    CloseHandle(file);
    return read ? file_read_status::read : file_read_status::unreadable;
}

static void* windows_create_file(const char* path) {
    HANDLE file = INVALID_HANDLE_VALUE;
    try_while_held([&] {
        file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// Shared for delete alone: no other program opens it to read or write
// while it is being written (file_held), yet the writer can still move it
// onto alias.txt before it closes it.
static void* windows_create_new_file(const char* path, bool* name_taken) {
    *name_taken = false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failed();
        *name_taken = last_error == ERROR_FILE_EXISTS || last_error == ERROR_ALREADY_EXISTS;
        return nullptr;
    }
    return file;
}

static file_stamp_record windows_stamp_open_file(void* file) {
    return stamp_of_handle(file);
}

static bool windows_write_file(void* file, const char* data, size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(file, data, chunk, &put, nullptr)) {
            return failed();
        }
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            return failed();
        }
        data += put;
        size -= put;
    }
    return true;
}

static bool windows_flush_file(void* file) {
    return FlushFileBuffers(file) != 0 || failed();
}

static bool windows_close_file(void* file) {
    return CloseHandle(file) != 0 || failed();
}

static bool windows_replace_file(const char* from, const char* to) {
    return try_while_held(
        [&] { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; });
}

static bool windows_move_file(const char* from, const char* to) {
    return try_while_held([&] { return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0; });
}

static bool windows_remove_file(const char* path) {
    return DeleteFileA(path) != 0 || failed();
}

static bool windows_file_exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static bool windows_file_held(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return false;
}

static file_stamp_record windows_stamp_file(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        return {false, 0, 0};
    }
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    uint64_t time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
    return {true, size, time};
}

// The directory part of path, without its last separator unless it is a
// drive's root, C:\ for one; "." when path names none.
static std::string directory_of(const char* path) {
    const char* last = nullptr;
    for (const char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/') {
            last = at;
        }
    }
    if (!last) {
        return ".";
    }
    size_t size = static_cast<size_t>(last - path);
    if (size == 0 || (size == 2 && path[1] == ':')) {
        ++size;
    }
    return std::string(path, size);
}

// The directory is opened for adding files, the access its flush needs.
// Under Wine 8, traced with strace, one save ends with the data directory
// opened O_RDONLY|O_DIRECTORY and fsync of it; without this flush, ext4
// keeps the old alias.txt on the disk for about 5 s after the replace.
// Where Windows refuses, NTFS has journalled the rename already.
static bool windows_flush_directory(const char* path) {
    HANDLE directory = CreateFileA(directory_of(path).c_str(), FILE_ADD_FILE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        return failed();
    }
    bool flushed = FlushFileBuffers(directory) != 0 || failed();
    CloseHandle(directory);
    return flushed;
}

static bool windows_list_files(const char* prefix, void (*visit)(void*, const char*), void* context) {
    std::string pattern = std::string(prefix) + "*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND || failed();
    }
    // The folder part of prefix, with its separator.
    size_t folder = 0;
    for (size_t i = 0; prefix[i]; ++i) {
        if (prefix[i] == '\\' || prefix[i] == '/') {
            folder = i + 1;
        }
    }
    try {
        std::string path;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                path.assign(prefix, folder);
                path += found.cFileName;
                visit(context, path.c_str());
            }
        } while (FindNextFileA(search, &found));
    } catch (...) {
        FindClose(search);  // memory ran out: the search must not outlive the call
        throw;
    }
    FindClose(search);
    return true;
}

static std::string windows_last_error_text() {
    char text[512] = {};
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                last_error, 0, text, sizeof text, nullptr);
    while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ')) {
        --size;
    }
    if (size == 0) {
        return "Windows error " + std::to_string(last_error) + ".";
    }
    return std::string(text, size);
}

static unsigned long windows_process_id() {
    return GetCurrentProcessId();
}

static std::string windows_temporary_directory() {
    char folder[MAX_PATH + 1] = {};
    DWORD size = GetTempPathA(sizeof folder, folder);
    if (size == 0 || size > MAX_PATH) {
        return std::string();
    }
    return std::string(folder, size);
}

// Opened without sharing, so that a second holder waits; deleted on close,
// which the system does for a process that ends any way at all.
static void* windows_lock_file(const char* path) {
    HANDLE lock = INVALID_HANDLE_VALUE;
    try_while_held_to_read([&] {
        lock = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        return lock != INVALID_HANDLE_VALUE;
    });
    return lock == INVALID_HANDLE_VALUE ? nullptr : lock;
}

static void windows_unlock_file(void* lock) {
    CloseHandle(static_cast<HANDLE>(lock));
}

const file_ops_record platform_file_ops = {
    windows_read_file,    windows_create_file,     windows_create_new_file, windows_stamp_open_file,
    windows_write_file,   windows_flush_file,      windows_close_file,      windows_replace_file,
    windows_move_file,    windows_remove_file,     windows_file_exists,     windows_file_held,
    windows_stamp_file,   windows_list_files,      windows_flush_directory, windows_last_error_text,
    windows_process_id,   windows_temporary_directory, windows_lock_file,       windows_unlock_file,
};
