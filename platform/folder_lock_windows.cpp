#include "platform/folder_lock.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The folder's full path, its letters folded to upper case as the file
// system compares names, and without a separator at its end: one text for
// every way of naming the folder. Empty when the system cannot make it.
static std::string folded_folder_of(const char* path) {
    DWORD size = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> full(size + 1);
    char* name = nullptr;
    DWORD made = GetFullPathNameA(path, static_cast<DWORD>(full.size()), full.data(), &name);
    if (made == 0 || made >= full.size()) {
        return std::string();
    }
    std::string folder(full.data(), name ? static_cast<size_t>(name - full.data()) : made);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.pop_back();
    }
    for (char& c : folder) {
        if (c == '/') {
            c = '\\';
        }
    }
    if (!folder.empty()) {
        CharUpperBuffA(&folder[0], static_cast<DWORD>(folder.size()));
    }
    return folder;
}

// A kernel object's name holds no backslash and at most MAX_PATH characters;
// a folder's path may be longer: its 64-bit FNV-1a hash stands for it.
static std::string mutex_name_of(const std::string& folder, const char* name_space) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : folder) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char hex[17];
    for (int i = 15; i >= 0; --i) {
        hex[i] = "0123456789abcdef"[hash & 15];
        hash >>= 4;
    }
    hex[16] = '\0';
    return std::string(name_space) + "aliases-plugin-data-folder-" + hex;
}

// Global, so that clients in other sessions of the machine take it too; a
// system that refuses the global name to this user still locks the clients
// of this session.
static HANDLE open_folder_mutex(const std::string& folder) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutex_name_of(folder, "Global\\").c_str());
    if (!mutex) {
        mutex = CreateMutexA(nullptr, FALSE, mutex_name_of(folder, "Local\\").c_str());
    }
    return mutex;
}

file_lock_outcome lock_folder(const char* path, file_wait_budget_record& waits, void** lock) {
    *lock = nullptr;
    HANDLE mutex = nullptr;
    try {
        std::string folder = folded_folder_of(path);
        if (folder.empty()) {
            return file_lock_outcome::cannot_be_made;
        }
        mutex = open_folder_mutex(folder);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return file_lock_outcome::cannot_be_made;
    }
    if (!mutex) {
        return file_lock_outcome::cannot_be_made;
    }
    DWORD began = GetTickCount();
    DWORD waited = WaitForSingleObject(mutex, waits.milliseconds_left);
    DWORD spent = GetTickCount() - began;
    waits.milliseconds_left -= spent < waits.milliseconds_left ? spent : waits.milliseconds_left;
    // Abandoned: its holder ended without letting go; it is this caller's now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        *lock = mutex;
        return file_lock_outcome::taken;
    }
    CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return file_lock_outcome::held_by_another;
    }
    return file_lock_outcome::cannot_be_made;
}

void unlock_folder(void* lock) {
    ReleaseMutex(static_cast<HANDLE>(lock));
    CloseHandle(static_cast<HANDLE>(lock));
}
