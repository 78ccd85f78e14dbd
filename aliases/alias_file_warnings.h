// What the user is told about the alias file: a save that failed, a file
// kept aside before a save, a file that could not be read at start. The
// store words it and posts it (user_notices.h); it is shown once the work
// that found it is done.
#pragma once

#include <string>

// A save that failed, with the system's reason. The store tells only the
// first of a run of failures: the user knows already of the later ones.
void warn_save_failed(const std::string& path, const std::string& reason);

enum class kept_aside_reason {
    changed_by_another_program,  // alias.txt is not the version last read or written
    not_read_whole,              // the start's read left out some of its bytes
    interrupted_save,            // alias.txt.new left by a save that did not finish
};
// A file moved to aside before the save that followed; path is where it was.
void warn_kept_aside(kept_aside_reason reason, const std::string& path, const std::string& aside);

// alias.txt exists but could not be read at start.
void warn_unreadable_at_start(const std::string& path, const std::string& reason);
