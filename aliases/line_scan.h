// The line scanner of the alias file's reader: where a line's text stops.
// A start with 100,000 aliases spends most of its parsing here, so the
// scanner goes a word at a time; find_line_stop_plain is the same thing a
// byte at a time, the reference a fuzz target holds it to.
#pragma once

// The first line feed, NUL or 0x1A in [at, end), or end.
const char* find_line_stop(const char* at, const char* end);
const char* find_line_stop_plain(const char* at, const char* end);
