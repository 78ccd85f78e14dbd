// The bytes of the alias file: a name line and an expansion line for each
// alias, each line ended with CR LF. Pure functions, no I/O.
#pragma once

#include <cstddef>
#include <string_view>

struct alias_line_pair_record {
    std::string_view name;
    std::string_view expansion;
};

typedef void (*alias_pair_visit_fn)(void* context, const alias_line_pair_record& pair);

// Splits one piece of the text (after any byte-order mark), which begins
// with a name line, into pairs by the reading rules of the format: a line
// ends at LF, and a CR right before that LF belongs to the terminator (a CR
// anywhere else is a byte of the line); a last line without a terminator
// still counts; a byte 0x1A ends the text; blank lines count. A name line
// without an expansion line is dropped. A line's text stops at its first
// NUL byte, as the record's C string would. Hands each pair whose two lines
// end in segment to visit (the views point into segment) and returns how
// many bytes they took. Unless last, a pair whose expansion line may go on
// past the segment is left for the next piece, which begins with it. Sets
// *text_ended (when not null) when a 0x1A ended the text; then, or when
// last, the whole segment counts as taken.
size_t visit_alias_pairs(std::string_view segment, bool last, alias_pair_visit_fn visit, void* context,
                         bool* text_ended);

// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr char utf8_byte_order_mark[] = "\xEF\xBB\xBF";
bool starts_with_byte_order_mark(std::string_view contents);

// Follows the pairs of a text, in order, through the bytes they came from:
// whether saving them gives the same bytes back, apart from LF made CR LF,
// a line end added after the last line, blank lines after the last pair
// and one 0x1A as the file's very last byte (what some editors add: a save
// loses nothing by leaving them out). Text after a 0x1A, a line cut at a
// NUL and a last name line without its expansion are what a save would
// destroy.
struct whole_read_check_record {
    const char* at;   // where the next line must begin
    const char* end;
    bool whole;
};
void check_pair_read_whole(whole_read_check_record& check, const alias_line_pair_record& pair);
// True when the pairs checked took every byte of the contents but for such
// a tail.
bool read_whole(const whole_read_check_record& check);

// What ends every line on disk: CR LF.
constexpr char alias_line_end[] = "\r\n";

// True when the text reads back from the file as it is: no line feed, no
// 0x1A, no carriage return at its end. The text ends at its first NUL, as
// the record's C string does.
bool alias_text_storable(std::string_view text);
