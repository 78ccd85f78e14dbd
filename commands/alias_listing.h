// What "/listalias" shows: the aliases, one line each, in table order.
#pragma once

#include <string>

// At most this many aliases are listed, each line cut to line_limit bytes,
// so that the box fits on a screen.
constexpr size_t listing_alias_limit = 40;
constexpr size_t listing_line_limit = 100;

// "name<TAB>expansion" lines; "No aliases defined." for an empty table; a
// last line "... and N more" when aliases were left out.
std::string format_alias_listing();

typedef void (*alias_listing_presenter_fn)(const char* text);
// The shell decides how the listing reaches the user; null shows nothing.
void set_alias_listing_presenter(alias_listing_presenter_fn presenter);
void present_alias_listing();
