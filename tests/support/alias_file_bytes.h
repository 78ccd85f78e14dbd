// The bytes of an alias file, made here and not by the plug-in's writer, so
// that a test compares the writer with what the file must hold.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Aliases as name (with its "/") and expansion, in order.
using alias_list = std::vector<std::pair<std::string, std::string>>;

// Each alias as its two lines, each ended with CR LF, after the UTF-8
// byte-order mark when asked for.
std::string alias_file_of(const alias_list& aliases, bool byte_order_mark = false);

// The whole pairs in the bytes of an alias file, its lines ended with CR LF
// or LF, in order.
alias_list aliases_in(const std::string& bytes);
// The names of those pairs.
std::set<std::string> alias_names_in(const std::string& bytes);

// The bytes of the record beside a kept-aside file, in the plug-in's own
// format, written out here: kept_name is the kept file's name without its
// folder, why one of the record's words ("changed-by-another-program"), the
// client its number and start time.
std::string kept_record_of(const std::string& kept_name, const std::string& why, unsigned long process,
                           unsigned long long start_time);

// The nth name a file is kept aside under: alias.txt.unread, then
// alias.txt.unread.2, ...
std::string kept_file_name(size_t n);

// The nth list of kept files a start writes: alias.txt.kept-files.txt, then
// alias.txt.kept-files.2.txt, ...
std::string kept_list_name(size_t n);
