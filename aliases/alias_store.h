// The alias store: the one place that drives the table and the alias file
// together. It fills the table from the file at start, makes every change
// that is saved (each add or remove rewrites the file), and saves once more
// at stop when the file lags the table.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

// Reads the alias file of data_directory (alias_file.h) and registers and
// appends every alias in it to the table, which the start sequence made.
// The records of a start share one heap block. Never throws.
void load_aliases(const char* data_directory);

// When the start could not read the alias file (another program held it),
// reads it again; called at every command, page show and stop until it
// reads. Its aliases then go ahead of the table's, but for those of a name
// the table has: the session's alias is the later change. Nothing is kept
// aside; the next save writes them all. Never throws.
void read_unread_alias_file();

// Writes the whole table to the alias file (write_alias_file). False when
// the save failed: the file then lags the table until a later save succeeds.
bool save_aliases();

// True when the last save failed: the table holds changes the file lacks.
bool alias_file_lags();

// The stop sequence's step before the table is cleared: one more save when
// the last one failed, so that a fault gone by then costs nothing. When that
// save fails too, the table is written to a recovery file in the user's
// folder for temporary files, and one notice names it and the reason.
void save_lagging_aliases();

// Registers name (with its "/") with expansion, appends it and saves the file.
// Returns false, changing nothing, when a string is missing or is one the
// alias file cannot give back (a line feed, 0x1A, a trailing carriage
// return), when there is no table, or when memory runs out.
bool add_alias(const char* name, const char* expansion);

// Unregisters, takes out and releases the first alias of that name (with its
// "/"), then saves the file. False when no alias has that name.
bool remove_alias(const char* name);

// Takes out the first alias of that name (with its "/"), when there is one,
// and adds new_name (with its "/") with expansion in its place at the end,
// saving the file once. Returns false, changing nothing, where add_alias would.
bool replace_alias(const char* name, const char* new_name, const char* expansion);

// Takes out the given records that the table holds, in one step, and saves
// the file once. Returns how many were taken out (none: no save).
size_t remove_alias_records(const alias_record* const* records, size_t count);

// Gives that record's alias the name new_name (with its "/") and expansion:
// it moves to the end, and the file is saved once. Returns the new record,
// or null, changing nothing, where add_alias would refuse or the table
// lacks the record.
const alias_record* replace_alias_record(const alias_record* record, const char* new_name, const char* expansion);

// Appends each (name with its "/", expansion) that add_alias would take, in
// order, and saves the file once. Returns how many were added.
size_t add_aliases(const std::vector<std::pair<std::string, std::string>>& aliases);
