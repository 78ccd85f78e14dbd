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
// in one heap block (its own, or a shared one: alias_record_block.h) that
// free_alias_record releases. Every word the record does not name is 0.
// Returns null when memory runs out.
alias_record* make_alias_record(std::string_view name, std::string_view expansion,
                                alias_callback_fn callback);
void free_alias_record(alias_record* record);

// The bytes of a record's two strings with their NULs: what a record of a
// shared block takes from it (alias_record_block.h).
size_t alias_record_text_bytes(std::string_view name, std::string_view expansion);
