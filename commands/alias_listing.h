// What "/listalias" shows: the aliases, one line each, in table order.
#pragma once

#include <cstddef>
#include <string>

// Each line is cut to at most this many bytes, its "..." included, between
// two characters of a double-byte code page.
constexpr size_t listing_line_limit = 100;

// "name<TAB>expansion" lines, in at most line_room lines (at least one):
// "No aliases defined." for an empty table; when the aliases do not all fit,
// the last line says how many were left out and where they all are.
std::string format_alias_listing(size_t line_room);

// Posts the listing (user_notices.h): the shell decides how it reaches the
// user and how many lines its box has room for, once the command is done.
void present_alias_listing();
