// One alias as the table holds it: an alias_record with its two strings.
#pragma once

#include <string_view>

#include "plugin/host_interface.h"

// True when the names have the same length and the same bytes once ASCII
// A-Z are folded to a-z; bytes from 0x80 up must be identical.
bool alias_name_equal(const char* a, const char* b);

// Makes a record named prefix + name, with its own copy of expansion, in one
// heap block that free_alias_record releases. Every word the record does not
// name is 0. Returns null when memory runs out.
alias_record* make_alias_record(const char* prefix, std::string_view name,
                                std::string_view expansion, alias_callback_fn callback);
void free_alias_record(alias_record* record);
