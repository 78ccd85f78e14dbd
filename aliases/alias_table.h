// The alias table: every alias of the running plug-in, in order of insertion.
// An alias is registered with the host for exactly the time it spends in the
// table. The table knows no file: the alias store (alias_store.h) drives
// the changes that are saved.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

// Makes the empty table (the start sequence); every record made from then on
// names callback. Keeps an existing table. False when memory runs out.
bool create_alias_table(alias_callback_fn callback);
bool alias_table_exists();

size_t alias_count();
// The record at index, or null past the end.
const alias_record* alias_at(size_t index);
// Every record, in table order (alias_count of them); null without a table.
const alias_record* const* alias_records();

// The first alias whose name (with its "/") is alias_name_equal to name, or
// null: through the index by name (alias_name_index.h), built at the first
// lookup.
alias_record* find_alias(const char* name);
// The same answer by a walk over the table from its first record: what
// find_alias does when memory for the index runs out.
alias_record* find_alias_walking(const char* name);

// Registers name (with its "/") with expansion and appends it. False,
// changing nothing, when there is no table or memory runs out.
bool append_alias(std::string_view name, std::string_view expansion);
// The same for an alias read from the alias file at start: its record
// comes from the table's chunks (alias_record_block.h).
bool append_loaded_alias(std::string_view name, std::string_view expansion);
// Makes room for count more aliases. False when memory runs out or there is
// no table.
bool reserve_aliases(size_t count);
// Gives back the room that growing by half left unused: after the start's
// read, which knew no count beforehand, the table holds what it lists.
void release_unused_room();
// Unregisters, takes out and releases the first alias of that name (with
// its "/"). False when no alias has that name.
bool take_out_alias(const char* name);
// Takes out the first alias of that name, when there is one, and appends
// new_name with expansion in its place at the end. The new record is made
// first, so that when memory runs out (false) the old alias stays.
bool append_alias_in_place_of(const char* name, std::string_view new_name, std::string_view expansion);

// Takes out the given records that the table holds, in one pass: each is
// unregistered and released. Returns how many were taken out.
size_t take_out_records(const alias_record* const* records, size_t count);
// Takes out that record, when the table holds it, and appends new_name with
// expansion at the end in its place. Returns the new record, or null,
// changing nothing, when memory runs out or the table lacks the record.
const alias_record* append_in_place_of_record(const alias_record* record, std::string_view new_name,
                                              std::string_view expansion);

// Told before every change of the table, the start's and the stop's too:
// with the record about to be released, or null when records are about to
// come in. A window that shows records drops them here; it must not call
// back into the table.
typedef void (*alias_table_watcher_fn)(const alias_record* leaving);
// Null tells no one. Outlives the table: it is kept across stop and start.
void watch_alias_table(alias_table_watcher_fn watcher);

// Puts aliases (name with its "/", expansion), in order, ahead of every
// alias the table holds, and the host's registrations in the same order:
// the table's aliases are unregistered, the new ones registered, then the
// table's again. False, changing nothing, when there is no table or memory
// runs out.
bool put_aliases_first(const std::vector<std::pair<std::string, std::string>>& aliases);

// Unregisters and releases every alias; the table stays, empty.
void take_out_every_alias();

// Unregisters and releases every alias, then the table (the stop sequence).
// The alias file is not touched.
void clear_aliases();
