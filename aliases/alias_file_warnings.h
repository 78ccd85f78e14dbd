// What the user is told about the alias file: a save that failed, a file
// kept aside before a save, what the start's recovery did, a file that could
// not be read at start, a save at stop that went to a recovery file. Worded
// here and posted (user_notices.h); shown once the work that found it is done.
#pragma once

#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/untold_kept_files.h"

// The reason when memory ran out.
extern const char not_enough_memory_text[];

// What failed, in words: the system's reason, or what the failure means
// for the user (another client saving, memory). May throw std::bad_alloc.
std::string describe_file_failure(const file_failure_record& failure);

// A save that failed, with what failed. The store tells only the first of a
// run of failures: the user knows already of the later ones.
void warn_save_failed(const std::string& path, const file_failure_record& failure);

// Neither lock file of the save lock could be made (each name is a folder,
// a link, another program's file, or the folder refuses it): the save went
// on under the folder's lock on this machine alone.
void warn_saved_with_folder_lock_alone(const std::string& lock_path, const std::string& second_lock_path);

// The start could not have the save lock within its wait: another client
// holds it, in the middle of its save or its start. Nothing was read.
void warn_busy_at_start(const std::string& path, const file_failure_record& failure);

enum class kept_aside_reason {
    changed_by_another_program,  // alias.txt is not the version last read or written
    not_read_whole,              // the start's read left out some of its bytes
    held_at_start,               // another program held it at start, and it was never read
    changed_in_both,             // read late, with aliases the session had changed too
};
// The kept-aside reason for a file of that condition (a file as last seen
// that another program changed gives changed_by_another_program).
kept_aside_reason kept_aside_reason_of(alias_file_condition condition);
// A file moved to aside (the name really made) before the save that
// followed; path is where it was.
// mark: the record that stays on the disk until the box is shown, or empty.
void warn_kept_aside(kept_aside_reason reason, const std::string& path, const std::string& aside,
                     const std::string& mark);

// alias.txt exists but could not be read at start.
void warn_unreadable_at_start(const std::string& path, const file_failure_record& failure);

// Memory ran out while the start took in the aliases: some of them are in.
void warn_loaded_in_part(const std::string& path);

// The start's recovery of what cut saves left: each part says what became
// of one file, and the parts go out in one notice. The describe_ functions
// may throw std::bad_alloc.
enum class start_aside_reason {
    cut_save,              // a temporary file that is not whole
    unfinished_save,       // a whole temporary file, not the one read
    older_than_temporary,  // alias.txt, older than the whole temporary file read instead
};
std::string describe_kept_aside_at_start(start_aside_reason reason, const std::string& path,
                                         const std::string& aside);
std::string describe_left_in_place(const std::string& path, const file_failure_record& failure);
std::string describe_newer_read(const std::string& path);
// A whole temporary file moved into the place of a missing alias.txt.
std::string describe_moved_into_place(const std::string& path);
// The record's reason for a kept-aside reason, and for one of the start.
kept_file_reason kept_file_reason_of(kept_aside_reason reason);
kept_file_reason kept_file_reason_of(start_aside_reason reason);

// The most kept files one box names; the others are in the list file.
constexpr size_t untold_files_in_a_box = 10;

// One line for each kept file that a client closed before its box never
// named, for the list file: the file, why it was kept, by which client.
std::string kept_files_list_text(const std::vector<untold_file_record>& untold);

// The box of kept files that clients closed before their boxes never
// named: the first untold_files_in_a_box of them, then, when there are
// more, "... and N more" with the list file that names every one
// (list_path), or, when it could not be written, that the rest are told at
// the next start. later: records this start left for the next. marks: the
// records cleared once it is shown, those of the files it names, one path
// a line.
void warn_untold_kept_files(const std::vector<untold_file_record>& untold, const std::string& list_path, size_t later,
                            const std::string& marks);
// marks: the records cleared once the box is shown, one path a line.
void warn_recovered_at_start(const std::vector<std::string>& parts, const std::string& marks);

// The save at stop failed too: the aliases went to recovery_path instead,
// or, when recovery_path is empty, nowhere. with_file: the recovery file
// holds what alias.txt held as well as the session's aliases; without_deleted:
// the aliases the session deleted were left out of alias.txt's.
void warn_saved_to_recovery_file(const std::string& path, const file_failure_record& failure,
                                 const std::string& recovery_path, const file_failure_record& recovery_failure,
                                 bool with_file, bool without_deleted);
