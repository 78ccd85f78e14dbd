#include "platform/file_ops.h"
#include "platform/own_file.h"
#include "platform/folder_lock.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

// The error of the last operation that failed.
static DWORD last_error = 0;

static bool failed() {
    last_error = GetLastError();
    return false;
}

void set_file_ops_last_error(unsigned long code) {
    last_error = code;
}

// What a failed try met: another program's hold that ends, or no hold.
static file_hold_kind hold_kind(DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return file_hold_kind::opened_unshared;
    }
    // Also what a file given up for deletion or a replace that is under
    // way gives for a moment.
    if (error == ERROR_ACCESS_DENIED) {
        return file_hold_kind::in_use;
    }
    return file_hold_kind::none;
}

// Runs attempt, and while it fails because another program holds the file,
// again after each wait the policy gives from waits (file_wait.h).
template <typename attempt_fn>
static bool try_while_held(file_wait_budget_record& waits, attempt_fn attempt) {
    for (unsigned tries = 1;; ++tries) {
        if (attempt()) {
            return true;
        }
        DWORD error = GetLastError();
        int wait = next_file_wait(waits, hold_kind(error), tries);
        if (wait < 0) {
            last_error = error;
            return false;
        }
        Sleep(static_cast<DWORD>(wait));
    }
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

// The size and the time alone: GetFileInformationByHandle asks for the
// volume too, which under Wine costs half a millisecond a call.
static file_stamp_record stamp_of_handle(HANDLE file) {
    LARGE_INTEGER size;
    FILETIME written;
    if (!GetFileSizeEx(file, &size) || !GetFileTime(file, nullptr, nullptr, &written)) {
        return {false, 0, 0};
    }
    uint64_t time = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return {true, static_cast<uint64_t>(size.QuadPart), time};
}

static file_read_status read_file_sharing(const char* path, DWORD sharing, const file_read_sink_record& sink,
                                          file_stamp_record* stamp, file_wait_budget_record& waits) {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool opened = try_while_held(waits, [&] {
        file = CreateFileA(path, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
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

static file_read_status windows_read_file(const char* path, const file_read_sink_record& sink,
                                          file_stamp_record* stamp, file_wait_budget_record& waits) {
    return read_file_sharing(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, sink, stamp, waits);
}

// Sharing reading alone: an open that another program's write handle
// refuses, and that refuses every later open to write until it closes.
static file_read_status windows_read_file_unshared(const char* path, const file_read_sink_record& sink,
                                                   file_stamp_record* stamp, file_wait_budget_record& waits) {
    return read_file_sharing(path, FILE_SHARE_READ, sink, stamp, waits);
}

// Shared for delete alone: no other program opens it to read or write
// while it is being written (file_held), yet the writer can still move it
// onto alias.txt before it closes it. Its stamp is read through the handle.
static void* windows_create_new_file(const char* path, bool* name_taken) {
    *name_taken = false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

static bool windows_replace_file(const char* from, const char* to, file_wait_budget_record& waits) {
    if (!may_touch_name(from, touch_kind::moved) || !may_touch_name(to, touch_kind::replaced)) {
        return false;
    }
    return try_while_held(
        waits, [&] { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; });
}

static bool windows_move_file(const char* from, const char* to, file_wait_budget_record& waits) {
    if (!may_touch_name(from, touch_kind::moved) || !may_touch_name(to, touch_kind::replaced)) {
        return false;
    }
    return try_while_held(waits, [&] { return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0; });
}

// By name: DeleteFileA removes a Windows link itself, but under Wine what a
// Unix link leads to, so a name that is no file of its own is never asked.
static bool windows_remove_file(const char* path) {
    if (!may_touch_name(path, touch_kind::removed)) {
        return false;
    }
    return DeleteFileA(path) != 0 || failed();
}

static bool windows_file_exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static bool windows_plain_file(const char* path) {
    return look_at_own_file(path) == own_file_look::own_file;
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

static unsigned long windows_last_error_code() {
    return last_error;
}

static std::string windows_error_code_text(unsigned long code) {
    if (code == not_own_file_code) {
        return not_own_file_text;
    }
    char text[512] = {};
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ')) {
        --size;
    }
    if (size == 0) {
        return "Windows error " + std::to_string(code) + ".";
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

constexpr DWORD lock_text_size = sizeof lock_file_text - 1;

enum class existing_lock {
    held,     // another client holds it
    gone,     // its holder let go between the two looks (or a link that leads nowhere)
    removed,  // a lost lock: nobody held it, and it held the lock's text alone
    foreign,  // a folder, a link, or a file of another program: left as it is
};

// A file of the lock's name that exists. It is opened sharing delete alone,
// never to write and not through a link, and removed only when it is a
// plain file that holds the lock's text and nothing else.
static existing_lock look_at_existing_lock(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            return existing_lock::held;
        }
        return error == ERROR_FILE_NOT_FOUND ? existing_lock::gone : existing_lock::foreign;
    }
    BY_HANDLE_FILE_INFORMATION info;
    char text[lock_text_size + 1];
    DWORD got = 0;
    bool ours = GetFileInformationByHandle(file, &info) &&
                !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                info.nFileSizeHigh == 0 && info.nFileSizeLow == lock_text_size &&
                ReadFile(file, text, sizeof text, &got, nullptr) && got == lock_text_size &&
                std::memcmp(text, lock_file_text, lock_text_size) == 0;
    bool removed = ours && windows_remove_file(path);  // by name, never through a link
    CloseHandle(file);
    return removed ? existing_lock::removed : existing_lock::foreign;
}

// Made with exclusive create, which never opens what is there already, a
// link included; opened without sharing, so that a second holder waits;
// deleted on close, which the system does for a process that ends any way
// at all.
static file_lock_outcome windows_lock_file(const char* path, file_wait_budget_record& waits, void** lock) {
    *lock = nullptr;
    for (unsigned tries = 1;; ++tries) {
        HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            if (!WriteFile(file, lock_file_text, lock_text_size, &put, nullptr) || put != lock_text_size) {
                failed();
                CloseHandle(file);
                return file_lock_outcome::cannot_be_made;
            }
            *lock = file;
            return file_lock_outcome::taken;
        }
        DWORD error = GetLastError();
        file_hold_kind kind = hold_kind(error);
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            switch (look_at_existing_lock(path)) {
            case existing_lock::held:
                kind = file_hold_kind::opened_unshared;
                error = ERROR_SHARING_VIOLATION;
                break;
            case existing_lock::gone:
            case existing_lock::removed:
                kind = file_hold_kind::in_use;  // made again at once
                break;
            case existing_lock::foreign:
                last_error = error;
                return file_lock_outcome::cannot_be_made;
            }
        }
        int wait = next_file_wait(waits, kind, tries);
        if (wait < 0) {
            last_error = error;
            return kind == file_hold_kind::opened_unshared ? file_lock_outcome::held_by_another
                                                           : file_lock_outcome::cannot_be_made;
        }
        Sleep(static_cast<DWORD>(wait));
    }
}

static void windows_unlock_file(void* lock) {
    CloseHandle(static_cast<HANDLE>(lock));
}

const file_ops_record platform_file_ops = {
    windows_read_file,      windows_create_new_file, windows_stamp_open_file,
    windows_write_file,     windows_flush_file,     windows_close_file,      windows_replace_file,
    windows_move_file,      windows_remove_file,    windows_file_exists,     windows_plain_file,
    windows_file_held,      windows_stamp_file,     windows_list_files,      windows_flush_directory,
    windows_last_error_code, windows_error_code_text, windows_process_id,    windows_temporary_directory,
    windows_lock_file,      windows_unlock_file,    own_process_start_time,  claim_own_file,
    read_claimed_own_file,  name_free_at,
    windows_read_file_unshared, lock_folder,        unlock_folder,
};
