#include "platform/file_ops.h"

#include <windows.h>

#include <algorithm>

// Reads the rest of an open file into contents; false when a read fails.
static bool read_open_file(HANDLE file, std::string* contents) {
    // One read into room made once: growing the string chunk by chunk
    // copies a large file several times over.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x7fffffff) {
        size.QuadPart = 0;
    }
    contents->assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    char chunk[65536];
    for (;;) {
        // Past the size taken, whatever the file has gained since.
        bool in_room = filled < contents->size();
        char* into = in_room ? &(*contents)[filled] : chunk;
        size_t room = in_room ? contents->size() - filled : sizeof chunk;
        DWORD got = 0;
        if (!ReadFile(file, into, static_cast<DWORD>(std::min<size_t>(room, 0x40000000)), &got,
                      nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        if (in_room) {
            filled += got;
        } else {
            contents->append(chunk, got);
            filled = contents->size();
        }
    }
    contents->resize(filled);
    return true;
}

static file_read_status windows_read_file(const char* path, std::string* contents) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                   ? file_read_status::missing
                   : file_read_status::unreadable;
    }
    bool read = false;
    try {
        read = read_open_file(file, contents);
    } catch (...) {
        // Memory ran out. The handle must not outlive the call: held open,
        // it would keep every later save from replacing the file.
    }
    CloseHandle(file);
    if (!read) {
        contents->clear();
    }
    return read ? file_read_status::read : file_read_status::unreadable;
}

static void* windows_create_file(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

static bool windows_write_file(void* file, const char* data, size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(file, data, chunk, &put, nullptr) || put == 0) {
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

static bool windows_flush_file(void* file) {
    return FlushFileBuffers(file) != 0;
}

static bool windows_close_file(void* file) {
    return CloseHandle(file) != 0;
}

static bool windows_replace_file(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

static bool windows_move_file(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
}

static bool windows_remove_file(const char* path) {
    return DeleteFileA(path) != 0;
}

static bool windows_file_exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

const file_ops_record platform_file_ops = {
    windows_read_file,  windows_create_file,  windows_write_file,
    windows_flush_file, windows_close_file,   windows_replace_file,
    windows_move_file,  windows_remove_file,  windows_file_exists,
};
