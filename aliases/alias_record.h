// One alias as the table holds it: an alias_record with its two strings.
#pragma once

#include <cstddef>
#include <string_view>

#include "host_api/host_interface.h"

// True when the names have the same length and the same bytes once ASCII
// A-Z are folded to a-z; bytes from 0x80 up must be identical.
bool alias_name_equal(const char* a, const char* b);

// Makes a record named name (with its "/"), with its own copy of expansion, in one
// heap block (its own, or the shared one below) that free_alias_record
// releases. Every word the record does not name is 0. Returns null when
// memory runs out.
alias_record* make_alias_record(std::string_view name, std::string_view expansion,
                                alias_callback_fn callback);
void free_alias_record(alias_record* record);

// Lets the next count records that make_alias_record makes share one heap
// block, with room for text_bytes of their strings (alias_record_text_bytes
// of each): what the alias file's reader does at start. A record that does
// not fit gets a block of its own; a shared block is released with the last
// of its records. Ends any earlier sharing; count 0 only ends it. False when
// memory runs out: records then get blocks of their own.
bool share_alias_record_block(size_t count, size_t text_bytes);
size_t alias_record_text_bytes(std::string_view name, std::string_view expansion);
