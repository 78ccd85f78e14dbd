// What the user is told about the alias file: a save that failed, a file
// kept aside before a save, what the start's recovery did, a file that could
// not be read at start, a save at stop that went to a recovery file. Worded
// here and posted (user_notices.h); shown once the work that found it is done.
#pragma once

#include <string>
#include <vector>

// The reason when memory ran out.
extern const char not_enough_memory_text[];

// A save that failed, with the system's reason. The store tells only the
// first of a run of failures: the user knows already of the later ones.
void warn_save_failed(const std::string& path, const std::string& reason);

enum class kept_aside_reason {
    changed_by_another_program,  // alias.txt is not the version last read or written
    not_read_whole,              // the start's read left out some of its bytes
};
// A file moved to aside (the name really made) before the save that
// followed; path is where it was.
void warn_kept_aside(kept_aside_reason reason, const std::string& path, const std::string& aside);

// alias.txt exists but could not be read at start.
void warn_unreadable_at_start(const std::string& path, const std::string& reason);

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
std::string describe_left_in_place(const std::string& path, const std::string& reason);
std::string describe_newer_read(const std::string& path);
void warn_recovered_at_start(const std::vector<std::string>& parts);

// The save at stop failed too: the table went to recovery_path instead, or,
// when recovery_path is empty, nowhere.
void warn_saved_to_recovery_file(const std::string& path, const std::string& reason,
                                 const std::string& recovery_path, const std::string& recovery_reason);
