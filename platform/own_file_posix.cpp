#include "platform/own_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// O_PATH with O_NOFOLLOW opens the name itself: a link is a link, never the
// file it leads to.
own_file_look look_at_own_file(const char* path) {
    int fd = open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? own_file_look::missing : own_file_look::other;
    }
    struct stat st;
    own_file_look look = own_file_look::other;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        look = own_file_look::own_file;
    } else if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        look = own_file_look::folder;
    }
    close(fd);
    return look;
}

bool may_touch_name(const char* path, touch_kind touch) {
    own_file_look look = look_at_own_file(path);
    bool may = look == own_file_look::own_file || (touch == touch_kind::moved && look == own_file_look::folder) ||
               (touch == touch_kind::replaced && look == own_file_look::missing);
    if (!may) {
        set_file_ops_last_error(look == own_file_look::missing ? ENOENT : not_own_file_code);
    }
    return may;
}

bool name_free_at(const char* path) {
    struct stat st;
    return lstat(path, &st) != 0 && errno == ENOENT;
}

// Holds it as create_new_file does, with flock: a live holder's lock
// refuses ours, and the system drops either when its process dies.
file_claim_outcome claim_own_file(const char* path, void** file) {
    *file = nullptr;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        set_file_ops_last_error(static_cast<unsigned long>(errno));
        return errno == ENOENT ? file_claim_outcome::missing : file_claim_outcome::not_own;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        set_file_ops_last_error(not_own_file_code);
        return file_claim_outcome::not_own;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        set_file_ops_last_error(static_cast<unsigned long>(errno));
        close(fd);
        return held ? file_claim_outcome::held : file_claim_outcome::not_own;
    }
    *file = reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1);
    return file_claim_outcome::claimed;
}

bool read_claimed_own_file(void* file, char* into, size_t room, size_t* got) {
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(file) - 1);
    for (;;) {
        ssize_t read_now = read(fd, into, room);
        if (read_now < 0 && errno == EINTR) {
            continue;
        }
        if (read_now < 0) {
            set_file_ops_last_error(static_cast<unsigned long>(errno));
            return false;
        }
        *got = static_cast<size_t>(read_now);
        return true;
    }
}

// The 22nd field of /proc/self/stat, in clock ticks since the system
// booted; the process's name before it is in parentheses and may hold any
// byte, so the fields are counted from its last ")".
uint64_t own_process_start_time() {
    static uint64_t start_time = 0;
    if (start_time != 0) {
        return start_time;
    }
    char text[1024];
    FILE* stat_file = std::fopen("/proc/self/stat", "r");
    if (!stat_file) {
        return 0;
    }
    size_t size = std::fread(text, 1, sizeof text - 1, stat_file);
    std::fclose(stat_file);
    text[size] = '\0';
    const char* at = std::strrchr(text, ')');
    if (!at) {
        return 0;
    }
    // After ")": field 3 is the state; the start time is field 22.
    int field = 2;
    for (; *at && field < 22; ++at) {
        if (*at == ' ') {
            ++field;
        }
    }
    start_time = std::strtoull(at, nullptr, 10);
    return start_time;
}
