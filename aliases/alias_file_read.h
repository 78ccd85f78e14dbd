// The start's read of the alias file, and its recovery of what an
// interrupted save left. Shows nothing: what the user must be told is posted
// (alias_file_warnings.h).
#pragma once

#include <cstddef>

#include "aliases/alias_file_format.h"
#include "aliases/alias_file_stream.h"
#include "host_api/host_interface.h"
#include "platform/file_wait.h"

// Reads the alias file of data_directory (the directory string followed
// directly by "alias.txt") and hands every alias in it to sink. First it
// recovers what a cut save left (docs/architecture.md has the table): a
// whole temporary file takes the place of a missing alias.txt, or of an
// older one, which is kept aside; one that is not whole is kept aside; one
// that another program's save holds open is left alone; one notice says
// what was kept aside. A missing file is created empty. A file that exists
// but cannot be read loads nothing (and is told), and one whose aliases
// cannot all be appended (memory runs out) or that the table would not
// write back byte for byte loads what it can; either is kept aside by the
// first save, never overwritten. A UTF-8 byte-order mark is no part of the
// first name, and saves write it back. The version read (its stamp from the
// reading handle, the hash of its bytes) is what the first save checks
// alias.txt against. Never throws.
// Remembers the path for write_alias_file; a null data_directory means no file.
void read_alias_file(const char* data_directory, const alias_pair_sink_record& sink);

// True while alias.txt waits to be read again: the start could not read it
// and no save has kept it aside since.
bool alias_file_waits_to_be_read();

// Reads alias.txt again into sink, under the save lock, telling nothing
// when it still cannot be read or the lock is still taken; what cut saves
// left that the start could not recover (it had no lock) is recovered
// first, and told. True when it was read, or has gone: it then no longer waits, and
// is kept aside by the first save only when a pair was not taken or it
// would not be written back byte for byte, as at start. False, too, when
// memory ran out part way: the pairs handed are not to be used, and the
// file is kept aside. Never throws.
// Waits for a file another program holds only as long as waits lasts (on
// the host's thread: host_call_wait_budget(), about 70 ms, shared with the
// save that follows).
bool read_alias_file_again(const alias_pair_sink_record& sink, file_wait_budget_record& waits);

// The aliases read again could not all be kept (memory ran out): the first
// save keeps the file aside instead of writing over it.
void keep_alias_file_aside_at_next_save();

// The file was read late, and the session had changed aliases of names it
// also holds: the session's aliases stay in the table, and the first save
// keeps the file aside, telling why, so that its texts of those names stay
// on the disk.
void keep_alias_file_aside_for_changes_in_both();
