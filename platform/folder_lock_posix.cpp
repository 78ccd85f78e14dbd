#include "platform/folder_lock.h"

#include <cerrno>

// Natively there is no named object of the system for a folder: the lock
// files alone lock it.
file_lock_outcome lock_folder(const char*, file_wait_budget_record&, void** lock) {
    *lock = nullptr;
    errno = ENOSYS;
    return file_lock_outcome::cannot_be_made;
}

void unlock_folder(void*) {}
