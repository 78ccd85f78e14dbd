// What a start tells of kept-aside files that no box named: the records
// (kept_file_record.h) of clients that died between their keep-aside and
// their box. A record is told by one client: the start takes it over under
// the save lock by claiming it (held as its own client held it), so that no
// other start tells it too, and clears it once the box has named its file.
#pragma once

#include <string>
#include <vector>

#include "aliases/kept_file_record.h"

// The files beside alias.txt that a start looks for, from one listing of
// its folder: what cut saves left (is_leftover_name) and the records of
// kept-aside files that no box named yet, by their names. No other name is
// kept: a folder of many kept-aside files costs no memory here. Empty when
// the folder cannot be listed.
struct alias_file_neighbours_record {
    std::vector<std::string> leftovers;
    std::vector<std::string> untold_marks;
};
alias_file_neighbours_record list_alias_file_neighbours();

// A kept-aside file that no box named, with its record.
struct untold_file_record {
    std::string kept;  // the kept-aside file
    std::string mark;  // its record, now held by this client
    kept_file_record record;
};

// The most records one start tells: each costs a few file operations
// (about a millisecond under Wine), and the start is the user's wait. The
// rest are told by the starts after it.
constexpr size_t untold_records_per_start = 500;

// Of the records in marks, those that a client no longer running left, each
// now held by this client, with their kept files, in the order of marks, up
// to untold_records_per_start of them; *later says how many of marks were
// not looked at. A file of a record's name
// that is not in the plug-in's format, or is a link or reached through one,
// is another program's: left alone. One whose live client holds it is its
// client's to tell. A record whose kept file is gone, empty or no file of
// its own (the client died before its move, or the file is another's now)
// is cleared, and the kept name left as it is.
std::vector<untold_file_record> find_untold_files(const std::vector<std::string>& marks, size_t* later);

// Tells, in one box, the kept files of the records in marks that
// find_untold_files finds; run by the start under the save lock. When there
// are more than one box names, a list file beside alias.txt
// (kept_list_path) names every one, and the box names it; when that cannot
// be written, the records of the files the box does not name are let go
// of, uncleared, for the next start. Records beyond what one start tells
// are left for the next, and the box says so.
void tell_untold_kept_files(const std::vector<std::string>& marks);
