/*
 * Fills the file_ops_record table with POSIX calls: reads into a sink, exclusive creation, moves
 * that replace or refuse to, and a save lock kept as a file. An open file crosses the table as an
 * opaque pointer, which posix_create_new_file makes and fd_of turns back into a descriptor.
 * Failing steps save errno in last_error, where posix_last_error_code finds it until a later
 * failure overwrites it. An flock hold tells a file in use from one left behind, since the kernel
 * drops the hold when the process ends.
 */
#include "platform/file_ops.h"
#include "platform/own_file.h"
#include "platform/folder_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// errno of the last operation that failed.
static int last_error = 0;

// Returns false so that callers can write "call == 0 || failed()". It leaves errno as it was, and
// posix_read_file still tests errno after calling it.
static bool failed() {
    last_error = errno;
    return false;
}

// The code need not be an errno value: posix_error_code_text also has words for not_own_file_code.
void set_file_ops_last_error(unsigned long code) {
    last_error = static_cast<int>(code);
}

// Reads the rest of an open file into sink; false when a read fails.
static bool read_open_file(int fd, const file_read_sink_record& sink) {
    for (;;) {
        size_t room = 0;
        char* into = sink.room(sink.context, &room);
        ssize_t got = read(fd, into, room);
        // A read interrupted by a signal is repeated, and room is then asked for again with no
        // filled call in between.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // The 0 at the end of the file is passed on before the return, so an empty file still
        // gives the sink one filled call.
        sink.filled(sink.context, static_cast<size_t>(got));
        if (got == 0) {
            return true;
        }
    }
}

static file_stamp_record stamp_of(const struct stat& st) {
    // Seconds and nanoseconds join into one count of nanoseconds: 5 s and 20 ns give 5000000020.
    uint64_t time = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                    static_cast<uint64_t>(st.st_mtim.tv_nsec);
    return {true, static_cast<uint64_t>(st.st_size), time};
}

static file_stamp_record stamp_of_descriptor(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        return {false, 0, 0};
    }
    return stamp_of(st);
}

static file_read_status posix_read_file(const char* path, const file_read_sink_record& sink,
                                        file_stamp_record* stamp, file_wait_budget_record&) {
    // The wait budget goes unused here: an open that fails is reported at once.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failed();
        return (errno == ENOENT || errno == ENOTDIR) ? file_read_status::missing
                                                     : file_read_status::unreadable;
    }
    bool read = false;
    try {
        read = read_open_file(fd, sink);
        if (!read) {
            failed();  // the read's own reason, before close can change it
        }
    } catch (...) {
        // Memory ran out; the descriptor must not outlive the call, and the
        // reason is that, not whatever errno held.
        errno = ENOMEM;
        failed();
    }
    // The stamp needs the open descriptor, so it is taken before close. After a failed read *stamp
    // keeps whatever the caller had in it.
    if (read && stamp) {
        *stamp = stamp_of_descriptor(fd);
    }
    close(fd);
    return read ? file_read_status::read : file_read_status::unreadable;
}

// Undoes the + 1 of posix_create_new_file. Descriptor 0 is a valid one and travels as 1, so that a
// null pointer can mean failure alone.
static int fd_of(void* file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(file) - 1);
}

// The lock tells other programs' starts that the file is being written.
static void* posix_create_new_file(const char* path, bool* name_taken) {
    *name_taken = false;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *name_taken = errno == EEXIST;
        failed();
        return nullptr;
    }
    // A file that cannot be locked is of no use to the caller, so it is closed and its name
    // removed again. The reason is saved first, because close and unlink may change errno.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failed();
        close(fd);
        unlink(path);
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
}

static file_stamp_record posix_stamp_open_file(void* file) {
    return stamp_of_descriptor(fd_of(file));
}

static bool posix_write_file(void* file, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd_of(file), data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part of the data: if 60 of 100 bytes go out, the loop goes on with
        // the remaining 40. A write of 0 bytes sets no errno, so ENOSPC is supplied as the reason.
        if (put <= 0) {
            errno = put == 0 ? ENOSPC : errno;
            return failed();
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

static bool posix_flush_file(void* file) {
    return fsync(fd_of(file)) == 0 || failed();
}

static bool posix_close_file(void* file) {
    return close(fd_of(file)) == 0 || failed();
}

static bool posix_replace_file(const char* from, const char* to, file_wait_budget_record&) {
    // A refusal returns without failed(), which would put an unrelated errno into last_error. Both
    // names are checked before rename touches either.
    if (!may_touch_name(from, touch_kind::moved) || !may_touch_name(to, touch_kind::replaced)) {
        return false;
    }
    return rename(from, to) == 0 || failed();
}

static bool posix_file_exists(const char* path) {
    struct stat st;
    // lstat looks at the name itself, so a link that leads nowhere still counts as existing;
    // posix_move_file relies on that in its look before a rename.
    return lstat(path, &st) == 0;
}

static bool posix_plain_file(const char* path) {
    return look_at_own_file(path) == own_file_look::own_file;
}

static bool posix_file_held(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A shared lock is refused while posix_create_new_file's exclusive one stands, yet two
    // programs asking at once do not take each other for the holder. Closing the descriptor gives
    // the lock back.
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// renameat2 with RENAME_NOREPLACE fails in one step when to exists; where
// the system or the file system lacks it, a look first is the best there is.
static bool posix_move_file(const char* from, const char* to, file_wait_budget_record&) {
    if (!may_touch_name(from, touch_kind::moved)) {
        return false;
    }
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u /* RENAME_NOREPLACE */) == 0) {
        return true;
    }
    // ENOSYS means that the kernel lacks the call, EINVAL that the file system lacks the flag.
    // Another error, such as EEXIST, is the real answer and must not reach the plain rename below,
    // which replaces.
    if (errno != ENOSYS && errno != EINVAL) {
        return failed();
    }
#endif
    if (posix_file_exists(to)) {
        errno = EEXIST;
        return failed();
    }
    return rename(from, to) == 0 || failed();
}

static bool posix_remove_file(const char* path) {
    if (!may_touch_name(path, touch_kind::removed)) {
        return false;
    }
    return unlink(path) == 0 || failed();
}

static file_stamp_record posix_stamp_file(const char* path) {
    struct stat st;
    // Unlike posix_file_exists, stat follows a link, so the stamp is that of the file it leads to.
    if (stat(path, &st) != 0) {
        return {false, 0, 0};
    }
    return stamp_of(st);
}

// The directory part of path: up to its last "/", or "." for none.
static std::string directory_of(const char* path) {
    // "/data/alias.txt" gives "/data", "/alias.txt" gives "/" and "alias.txt" gives ".".
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        return ".";
    }
    return slash == path ? "/" : std::string(path, static_cast<size_t>(slash - path));
}

static bool posix_flush_directory(const char* path) {
    int fd = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return failed();
    }
    bool flushed = fsync(fd) == 0 || failed();
    close(fd);
    return flushed;
}

static bool posix_list_files(const char* prefix, void (*visit)(void*, const char*), void* context) {
    std::string directory = directory_of(prefix);
    const char* slash = std::strrchr(prefix, '/');
    // The prefix "/data/alias.t" lists "/data" and matches entries that begin with "alias.t", so
    // "alias.txt" is visited as "/data/alias.txt".
    std::string start = slash ? slash + 1 : prefix;
    DIR* listing = opendir(directory.c_str());
    if (!listing) {
        return failed();
    }
    try {
        std::string path;
        while (const dirent* entry = readdir(listing)) {
            if (std::strncmp(entry->d_name, start.c_str(), start.size()) == 0) {
                path = directory == "/" ? "/" : directory + "/";
                path += entry->d_name;
                visit(context, path.c_str());
            }
        }
    } catch (...) {
        closedir(listing);  // memory ran out: the listing must not outlive the call
        throw;
    }
    closedir(listing);
    return true;
}

static unsigned long posix_last_error_code() {
    return static_cast<unsigned long>(last_error);
}

static std::string posix_error_code_text(unsigned long code) {
    if (code == not_own_file_code) {
        return not_own_file_text;
    }
    return std::strerror(static_cast<int>(code));
}

static unsigned long posix_process_id() {
    return static_cast<unsigned long>(getpid());
}

static std::string posix_temporary_directory() {
    const char* directory = std::getenv("TMPDIR");
    std::string folder = directory && *directory ? directory : "/tmp";
    // The folder is never empty here, as an unset or empty TMPDIR became "/tmp", so back() is
    // valid. "/var/tmp" becomes "/var/tmp/".
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

namespace {

// A lock held: its file, which its holder removes as it lets go.
struct posix_lock_record {
    int fd;
    std::string path;
};

}  // namespace

// A waiter that took the lock of a file its holder has since removed tries
// again with the file now at the path.
static bool holds_file_at(int fd, const char* path) {
    // Device and inode together identify a file. Comparing the open file with the one now at the
    // path keeps look_at_existing_lock from unlinking a newer lock file that has taken over the
    // name.
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

constexpr size_t lock_text_size = sizeof lock_file_text - 1;

// What posix_lock_file does next depends on this: held waits for the holder, gone and removed try
// the create again, and foreign counts as a name that cannot be locked.
enum class existing_lock { held, gone, removed, foreign };

// A file of the lock's name that exists: never opened through a link or to
// write, removed only when nobody holds it and it holds the lock's text
// alone. One that holds a beginning of the text is being made right now.
static existing_lock look_at_existing_lock(const char* path) {
    // O_NOFOLLOW makes the open fail on a link, which then counts as foreign. O_NONBLOCK keeps it
    // from hanging on a named pipe, which the S_ISREG test turns away afterwards.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? existing_lock::gone : existing_lock::foreign;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return existing_lock::foreign;
    }
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK ? existing_lock::held : existing_lock::foreign;
    }
    // One byte more than the text, so that a longer file shows itself: it reads as lock_text_size
    // + 1 bytes, matches neither branch below and stays foreign. An empty file matches the first
    // branch as a beginning of length 0.
    char text[lock_text_size + 1];
    ssize_t got = read(fd, text, sizeof text);
    existing_lock found = existing_lock::foreign;
    if (got >= 0 && static_cast<size_t>(got) < lock_text_size &&
        std::memcmp(text, lock_file_text, static_cast<size_t>(got)) == 0) {
        found = existing_lock::held;  // between its holder's create and its lock
    } else if (got == static_cast<ssize_t>(lock_text_size) && std::memcmp(text, lock_file_text, lock_text_size) == 0 &&
               holds_file_at(fd, path) && unlink(path) == 0) {
        found = existing_lock::removed;
    }
    close(fd);
    return found;
}

static file_lock_outcome posix_lock_file(const char* path, file_wait_budget_record& waits, void** held) {
    *held = nullptr;
    // The record and its path are allocated before the file is made, so running out of memory
    // cannot leave a lock file behind with nobody to remove it.
    auto* lock = new (std::nothrow) posix_lock_record{-1, std::string()};
    if (!lock) {
        errno = ENOMEM;
        failed();
        return file_lock_outcome::cannot_be_made;
    }
    try {
        lock->path = path;
    } catch (...) {
        delete lock;
        errno = ENOMEM;
        failed();
        return file_lock_outcome::cannot_be_made;
    }
    for (unsigned tries = 1;; ++tries) {
        // O_EXCL decides between rivals: of several processes creating the name at once, one
        // succeeds and the others get EEXIST.
        int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // This flock waits rather than failing, because another client in
            // look_at_existing_lock may hold its shared lock on the new file for a moment.
            if (flock(fd, LOCK_EX) == 0 && write(fd, lock_file_text, lock_text_size) ==
                                                         static_cast<ssize_t>(lock_text_size)) {
                lock->fd = fd;
                *held = lock;
                return file_lock_outcome::taken;
            }
            failed();
            // The name goes while the descriptor is still open, so that a half-written lock file
            // is not left for others to wait on.
            unlink(path);
            close(fd);
            delete lock;
            return file_lock_outcome::cannot_be_made;
        }
        // Saved now, because looking at the existing file makes calls that change errno.
        int error = errno;
        file_hold_kind kind = file_hold_kind::none;
        if (error == EEXIST) {
            switch (look_at_existing_lock(path)) {
            case existing_lock::held:
                kind = file_hold_kind::opened_unshared;
                error = EWOULDBLOCK;
                break;
            case existing_lock::gone:
            case existing_lock::removed:
                kind = file_hold_kind::in_use;
                break;
            case existing_lock::foreign:
                break;
            }
        }
        // The kind and the number of tries go to the shared wait budget; a negative answer ends
        // the attempts.
        int wait = next_file_wait(waits, kind, tries);
        if (wait < 0) {
            last_error = error;
            delete lock;
            // Only a lock seen as held in the last try is reported as another client's. If the
            // budget ends while the file keeps vanishing, the answer is cannot_be_made.
            return kind == file_hold_kind::opened_unshared ? file_lock_outcome::held_by_another
                                                           : file_lock_outcome::cannot_be_made;
        }
        // The wait is in milliseconds and usleep takes microseconds: 20 becomes 20000.
        usleep(static_cast<useconds_t>(wait) * 1000);
    }
}

static void posix_unlock_file(void* held) {
    auto* lock = static_cast<posix_lock_record*>(held);
    // Removed while still held, so that no one locks the name in between.
    unlink(lock->path.c_str());
    close(lock->fd);
    delete lock;
}

// The entries are matched by position and must keep the order of file_ops_record. Several
// neighbours share a signature, such as replace_file and move_file, so swapping them would still
// compile.
const file_ops_record platform_file_ops = {
    posix_read_file,       posix_create_new_file, posix_stamp_open_file,
    posix_write_file,      posix_flush_file,      posix_close_file,      posix_replace_file,
    posix_move_file,       posix_remove_file,     posix_file_exists,     posix_plain_file,
    posix_file_held,       posix_stamp_file,      posix_list_files,      posix_flush_directory,
    posix_last_error_code, posix_error_code_text, posix_process_id,      posix_temporary_directory,
    posix_lock_file,       posix_unlock_file,     own_process_start_time, claim_own_file,
    read_claimed_own_file,  name_free_at,
    posix_read_file,       lock_folder,           unlock_folder,
};
