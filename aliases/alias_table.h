// The alias table: every alias of the running plug-in, in order of insertion.
// An alias is registered with the host for exactly the time it spends in the
// table, and every add or remove rewrites the alias file.
#pragma once

#include <cstddef>
#include <string_view>

#include "host_api/host_interface.h"

// Makes the empty table (the start sequence); every record made from then on
// names callback. Keeps an existing table. False when memory runs out.
bool create_alias_table(alias_callback_fn callback);
bool alias_table_exists();

size_t alias_count();
// The record at index, or null past the end.
const alias_record* alias_at(size_t index);

// The first alias whose name (with its "/") is alias_name_equal to name, or null.
alias_record* find_alias(const char* name);

// Registers "/" + name with expansion, appends it and saves the file.
// Returns false, changing nothing, when a string is missing or is one the
// alias file cannot give back (a line feed, 0x1A, a trailing carriage
// return), when there is no table, or when memory runs out.
bool add_alias(const char* name, const char* expansion);

// Unregisters, takes out and releases the first alias of that name (with its
// "/"), then saves the file. False when no alias has that name.
bool remove_alias(const char* name);

// Takes out the first alias of that name (with its "/"), when there is one,
// and adds "/" + new_name with expansion in its place at the end, saving the
// file once. Returns false, changing nothing, where add_alias would.
bool replace_alias(const char* name, const char* new_name, const char* expansion);

// Unregisters and releases every alias, then the table (the stop sequence).
// The alias file is not touched.
void clear_aliases();

// For the alias file's reader: makes room for count more aliases, then
// registers and appends name (taken as it is) without saving.
bool reserve_aliases(size_t count);
bool append_alias(const char* prefix, std::string_view name, std::string_view expansion);
