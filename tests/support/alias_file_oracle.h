// The reader of a whole alias file at once, for the tests and the fuzz
// targets: the plain version that the start's reader as the bytes come
// (aliases/alias_file_stream.h) is held to. Built on the format's own
// splitter, so the two share the reading rules.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "aliases/alias_file_format.h"

// Splits the file's bytes into pairs by the reading rules of the format
// (visit_alias_pairs); a UTF-8 byte-order mark at the start is no part of
// the first name. The views point into contents.
std::vector<alias_line_pair_record> parse_alias_file(std::string_view contents);

// Hands each pair that parse_alias_file would give to visit, in file order,
// without making the list; returns how many there were.
size_t visit_alias_file(std::string_view contents, alias_pair_visit_fn visit, void* context);

// Whether saving the pairs of contents gives its bytes back
// (check_pair_read_whole over the whole text).
bool alias_file_reads_back_whole(std::string_view contents);
