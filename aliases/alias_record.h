// One alias as the table holds it: an alias_record with its two strings.
#pragma once

#include <cstddef>
#include <string_view>

#include "host_api/host_interface.h"

// True when the names have the same length and the same bytes once ASCII
// A-Z are folded to a-z (fold_name_byte): the second byte of a double-byte
// character and bytes from 0x80 up must be identical.
bool alias_name_equal(const char* a, const char* b);

// Makes a record named name (with its "/"), with its own copy of expansion,
// in one heap block of its own: the strings follow the record, so that
// free_alias_record releases both. Every word the record does not name is
// 0. Returns null when memory runs out.
alias_record* make_alias_record(std::string_view name, std::string_view expansion,
                                alias_callback_fn callback);
void free_alias_record(alias_record* record);
// Whether record was made by make_alias_record (its strings right after
// it), not in the start's chunks (alias_record_block.h).
bool record_has_own_block(const alias_record* record);

// Fills record, every word 0 but its name, its expansion and callback,
// with copies of the two strings and their NULs at text.
void fill_alias_record(alias_record* record, char* text, std::string_view name, std::string_view expansion,
                       alias_callback_fn callback);
