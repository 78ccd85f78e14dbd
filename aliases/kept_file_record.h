// The record beside a kept-aside file that no box has named yet
// (alias.txt.unread.N.untold): made before the keep-aside, held open by its
// client until the box that names the kept file has been shown, then
// deleted. Its format is the plug-in's own; a file of a record's name in
// any other is another program's:
//
//   Aliases plug-in record 1          a fixed word and the format's version
//   kept alias.txt.unread.N           the kept file's name, in the same folder
//   why changed-by-another-program    why it was kept (kept_file_reason's words)
//   client PROCESS START              the client that kept it: its number and
//                                     start time, in hex
//
// each line ended with CR LF, nothing after the last.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class kept_file_reason {
    changed_by_another_program,  // alias.txt was not the version last read or written
    not_read_whole,              // the start's read left out some of its bytes
    held_at_start,               // another program held it at start, and it was never read
    changed_in_both,             // read late, with aliases the session had changed too
    cut_save,                    // a temporary file that a save cut short left, not whole
    unfinished_save,             // a whole temporary file of a cut save, not the one read
    older_than_cut_save,         // alias.txt, older than a cut save's whole file read instead
};

struct kept_file_record {
    kept_file_reason reason = kept_file_reason::changed_by_another_program;
    uint64_t process = 0;
    uint64_t start_time = 0;
};

// The record's bytes for the kept file of that name (no folder).
std::string kept_file_record_text(std::string_view kept_name, const kept_file_record& record);

// Reads bytes as a record of the kept file of that name; false when they
// are not one, to the byte.
bool parse_kept_file_record(std::string_view bytes, std::string_view kept_name, kept_file_record* record);

// The longest record a kept name of that length gives: a file of a
// record's name that is longer is no record.
size_t kept_file_record_room(size_t kept_name_size);
