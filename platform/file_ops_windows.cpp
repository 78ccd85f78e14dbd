#include "platform/file_ops.h"

#include <windows.h>

static file_read_status windows_read_file(const char* path, std::string* contents) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                   ? file_read_status::missing
                   : file_read_status::unreadable;
    }
    contents->clear();
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            CloseHandle(file);
            return file_read_status::unreadable;
        }
        if (got == 0) {
            break;
        }
        contents->append(chunk, got);
    }
    CloseHandle(file);
    return file_read_status::read;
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
