// The save of the alias file: writing the table to a new file, keeping aside
// what must not be written over, and replacing alias.txt. Shows nothing: it
// hands back what happened, and posts what was kept aside
// (alias_file_warnings.h).
#pragma once

#include <cstddef>
#include <string>

#include "aliases/alias_file.h"
#include "host_api/host_interface.h"
#include "platform/file_wait.h"

// Writes the count records, in order, to a temporary file of this save's
// own beside the alias file (alias.txt.PROCESS-N.tmp, made with exclusive
// create), flushes it to the disk and only then puts it in the alias file's
// place, then flushes the directory, so that the change is on the disk when
// the save returns (docs/architecture.md lists the operations). Before the
// alias file is replaced it is kept aside (alias.txt.unread,
// alias.txt.unread.2, ...: the first free name) when the table would not
// write it back: the start did not read all of it, or it is not the
// version last read or written (check_alias_file). Waits for files another
// program holds, and for the save lock, only while waits lasts. Returns
// false when any step fails, with what failed, taken at the failing call,
// in failure; whether it is told is the store's affair. A save lock held by
// another client fails the save (file_failure_kind::lock_held); one that
// cannot be made is told once in a run of such saves, and the save goes on
// without it. Once alias.txt has been moved aside, the temporary file is
// never removed by a failure.
bool write_alias_file(const alias_record* const* records, size_t count, file_failure_record* failure,
                      file_wait_budget_record& waits);

// What alias.txt on the disk is, beside the version last read or written:
// the same size, read from the same handle as its bytes, and the same hash of
// those bytes. The time is not enough: it can be put back, and some file
// systems keep it to 2 s. Each save asks before it replaces the file
// (operation 4).
enum class alias_file_check {
    as_last_seen,
    gone,        // nothing to keep
    changed,     // another program's version
    unreadable,  // with the system's reason in *reason
};
alias_file_check check_alias_file(file_failure_record* failure, file_wait_budget_record& waits);

// When even the save at stop fails: writes every alias the user has, in the
// alias file's format, to a new file of its own in the user's folder for
// temporary files, named in *recovery_path: the aliases alias.txt holds now
// but for those of a name the count records have or that gone names (the
// aliases the session took away since its last save that worked), then the
// records (the order in which a start merges a file it reads late), so that
// putting it in place of alias.txt loses nothing and brings back nothing
// the user deleted. *with_file tells whether alias.txt could
// be read for it. When there is no alias at all, no file is made and
// *recovery_path stays empty. False, with what failed, when that fails too.
bool write_recovery_file(const alias_record* const* records, size_t count, const std::vector<std::string>& gone,
                         std::string* recovery_path, file_failure_record* failure, bool* with_file,
                         file_wait_budget_record& waits);
