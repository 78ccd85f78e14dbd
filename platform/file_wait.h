// How long a caller waits for a file that another program holds, and for
// which failures: the one retry policy of the file operations. The caller
// gives the time it may spend, in all, over every operation it makes with
// one budget: the start may wait about 1 s, every later call on the host's
// thread about 70 ms.
#pragma once

#include <cstdint>

struct file_wait_budget_record {
    uint32_t milliseconds_left;
};

// The start's budget: a scanner or a backup tool that opened alias.txt
// without sharing usually lets go within a second.
constexpr uint32_t start_wait_milliseconds = 1000;
// Every later call on the host's thread: the user is typing.
constexpr uint32_t host_call_wait_milliseconds = 70;

inline file_wait_budget_record start_wait_budget() {
    return {start_wait_milliseconds};
}
inline file_wait_budget_record host_call_wait_budget() {
    return {host_call_wait_milliseconds};
}

// What a failed try met, as far as waiting goes.
enum class file_hold_kind {
    none,             // no hold: the failure stands (missing, a full disk, ...)
    opened_unshared,  // another program opened it without sharing: ends when it closes it
    in_use,           // access denied, which a file being replaced or deleted gives for a moment,
                      // but so does a folder or a file the user may not touch: short waits only
};

// The wait before the next try, after tries failed tries of that kind, or
// -1: give up. The wait is taken from budget: 0, 1, 10, 20 and 40 ms for
// either hold (about 70 ms, what a scanner needs to let go), then 80, 150,
// 200, 250 and 250 ms for a file opened without sharing, never more than
// the budget holds. An empty budget allows no further try.
int next_file_wait(file_wait_budget_record& budget, file_hold_kind kind, unsigned tries);
