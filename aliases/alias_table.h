// The alias table: every alias of the running plug-in, in order of insertion.
// The table knows neither the host nor the file: the alias store
// (alias_store.h) makes every change and tells the host of it, so that an
// alias is registered for exactly the time it spends in the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

struct alias_table_record;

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

// Every function below changes the table's memory only: it tells no one.
// The store (alias_store.h) makes each change through one function, which
// tells the host and the page once the table is whole, and only then
// releases what went (release_taken_aliases).

// Appends name (with its "/") with expansion, one of many aliases that come
// in one change (an undo that brings back every alias removed), unless the
// table holds an alias of that name: then null, the table unchanged, and
// *taken set; one lookup by name serves both. The record is made in the
// table's chunks, as the start's are, not in a heap block of its own.
// Records born together are let go of together, mostly, so the chunks
// seldom outlive their use; a single alias takes a block of its own
// (append_in_place_of). Returns the new record, or null, changing nothing,
// when there is no table or memory runs out.
alias_record* append_alias_of_many_unless_taken(const std::string& name, std::string_view expansion, bool* taken);
// The same for an alias read from the alias file at start: its record
// comes from the table's chunks (alias_record_block.h). False when memory
// runs out.
bool append_loaded_alias(std::string_view name, std::string_view expansion);
// Makes room for count more aliases. False when memory runs out or there is
// no table.
bool reserve_aliases(size_t count);
// Gives back the room that growing by half left unused: after the start's
// read, which knew no count beforehand, the table holds what it lists.
void release_unused_room();

// The record when the table holds it, else null.
alias_record* table_record(const alias_record* record);
// Takes out the given records that the table holds, in one pass, into
// taken, in table order. Returns how many.
size_t take_out_records(const alias_record* const* records, size_t count, std::vector<alias_record*>& taken);
// Takes out old (none: nothing) and appends new_name with expansion at the
// end in its place. The new record is made first, so that when memory runs
// out (null) the old alias stays.
alias_record* append_in_place_of(alias_record* old, std::string_view new_name, std::string_view expansion);

// Puts aliases (name with its "/", expansion), in order, ahead of every
// alias the table holds; their records go into first. False, changing
// nothing, when there is no table or memory runs out.
bool put_aliases_first(const std::vector<std::pair<std::string, std::string>>& aliases,
                       std::vector<alias_record*>& first);

// Takes out every alias into taken, in table order; the table stays, empty.
void take_out_every_alias(std::vector<alias_record*>& taken);

// The table in service, which every function above works on; null before
// create_alias_table and after retire_alias_table.
alias_table_record* alias_table_in_service();

// Releases records that table took out, once no one holds them: the
// table's own, whether still in service or retired.
void release_taken_aliases(alias_table_record* table, const std::vector<alias_record*>& taken);

// Takes the table out of service as it stands (the stop): from now on the
// functions above see no table, and the next create_alias_table makes a
// new one, while the host may still be inside a call that holds one of the
// old records. The retired table keeps its records until
// destroy_retired_alias_tables.
void retire_alias_table();

// Releases every retired table with the records it still holds (once no one
// holds them). Allocates nothing.
void destroy_retired_alias_tables();
