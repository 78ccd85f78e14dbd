// The save lock of the alias file. Every step that writes, moves or
// concludes anything about the files beside alias.txt runs under it: each
// save, the start's recovery and first read, and each later read of a file
// that waits to be read. It is three locks, taken in this order, each
// within the caller's waits, and let go in the other:
//   1. the folder's lock among the processes of this machine
//      (platform/folder_lock.h), which no file of the folder can keep
//      from being made;
//   2. alias.txt.lock, which earlier versions take too;
//   3. alias.txt.lock.2, which every client of this version takes as well,
//      so that a folder, a link or another program's file under the first
//      name locks out no client.
// A lock file that cannot be made (its name is taken by something no
// client made) is passed over; one that another client holds is waited
// for, and past the waits nothing is taken.
#pragma once

#include <string>

#include "aliases/alias_file.h"
#include "platform/file_wait.h"

enum class save_lock_outcome {
    taken,             // every client of this version is locked out, on any machine
    taken_here_alone,  // neither lock file could be made: clients on other machines are not locked out
    held_by_another,   // another client holds one of the locks for longer than the waits
    none_to_be_had,    // no lock at all can be made: nothing may be written
};

// The locks held, let go however the holder ends.
struct save_lock_record {
    void* folder = nullptr;
    void* file = nullptr;
    void* second_file = nullptr;
    save_lock_record() = default;
    save_lock_record(const save_lock_record&) = delete;
    save_lock_record& operator=(const save_lock_record&) = delete;
    ~save_lock_record();
};

// Takes the save lock into lock. When it is not taken, *failure says why
// (file_failure_kind::lock_held, naming the lock another client holds, or
// file_failure_kind::no_lock) and nothing is held.
save_lock_outcome take_save_lock(save_lock_record& lock, file_failure_record* failure,
                                 file_wait_budget_record& waits);

// Whether an outcome lets its taker write.
inline bool save_lock_taken(save_lock_outcome outcome) {
    return outcome == save_lock_outcome::taken || outcome == save_lock_outcome::taken_here_alone;
}

// The names of the two lock files, beside alias.txt.
std::string save_lock_path();
std::string second_save_lock_path();
