// The names the plug-in writes beside alias.txt, each scheme in one place:
// a save's temporary file, a kept-aside file, the record of a kept-aside
// file that no box named yet, and the list of kept files a start names when
// there are too many for one box. Every name is made with exclusive create;
// a name of these schemes is still the plug-in's own only when its content
// is in the plug-in's format (kept_file_record.h).
#pragma once

#include <string>
#include <string_view>

// The name of a save's temporary file: alias.txt.PROCESS-START-N.tmp, with
// this process's number and start time in hex (the number alone would name
// a later process given the same number too) and a number of its own; no
// other writer uses it.
std::string temporary_file_path(unsigned long process, unsigned long n);

// The name a save moves alias.txt to while it checks it and puts its own
// file in place: alias.txt.PROCESS-START-N.old, named as its temporary file.
std::string replaced_file_path(unsigned long process, unsigned long n);
bool is_replaced_file_name(std::string_view path);

// Whether path is a file a save may have left: its temporary file, named as
// temporary_file_path names them or as earlier versions named them
// (alias.txt.PROCESS-N.tmp), the alias.txt it was replacing
// (replaced_file_path), or alias.txt.new, the name that still earlier
// versions wrote every save under.
bool is_leftover_name(std::string_view path);

// alias.txt.unread for n = 1, alias.txt.unread.N after it, composed into
// *kept in place: a folder with many kept files costs no allocation per name.
void compose_kept_name(std::string* kept, unsigned long n);

// A record's name: the kept file's, followed by ".untold".
std::string record_path_of(const std::string& kept);

// The kept file a record's name names, when path is a record's name of a
// kept name (alias.txt.unread.untold, alias.txt.unread.N.untold); empty
// for any other name.
std::string kept_path_of_record(std::string_view path);

// alias.txt.kept-files.txt for n = 1, alias.txt.kept-files.N.txt after it:
// the list of kept files a start names in its box.
std::string kept_list_path(unsigned long n);
