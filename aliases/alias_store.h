// The alias store: the one place that changes the table, and that tells the
// host, the page and the alias file of each change. It fills the table from
// the file at start; every later change, whoever asks for it, goes through
// one function, which
//   1. catches up with the disk when the start could not read alias.txt
//      (short waits only: the long wait belongs to the start);
//   2. makes the whole change in the table's memory;
//   3. tells the host (unregister, then register) and the watcher once,
//      with what came and what went;
//   4. releases what went, now that the host and the page let go of it;
//   5. saves (while another program holds an alias.txt that waits to be
//      read, the save, which would have to keep it aside, waits for the
//      next change or the stop: the file lags, and that is told);
//   6. leaves what the user is to be told posted (user_notices.h).
// A call out may come back in (a host that handles window messages while it
// takes a record in): the table is whole by then, and a change made from
// inside a call out tells the host after the one that is telling, in order.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

// What one change did to the table, as the watcher hears it once the host
// has been told: the records that came in (in table order, each in the
// table as it is told) and those that went (released once the watcher
// returns), with, for each record that went, the one that took its place
// (a new text or a new name) or null.
struct alias_table_change_record {
    const alias_record* const* came;
    size_t came_count;
    const alias_record* const* went;
    const alias_record* const* successors;  // went_count of them, or null: none took a place
    size_t went_count;
};

// Told after every change of the table, the start's and the stop's too. A
// window that shows records drops those that went here; it must not call
// back into the table.
typedef void (*alias_table_watcher_fn)(const alias_table_change_record& change);
// Null tells no one. Kept across stop and start.
void watch_alias_table(alias_table_watcher_fn watcher);

enum class alias_change_refusal {
    none,
    no_table,           // before the start or after the stop
    name_not_storable,  // a line feed, 0x1A or a closing carriage return
    text_not_storable,
    name_taken,         // holder bears the name
    no_such_alias,      // nothing of the name, or the record has gone
    out_of_memory,
};

struct alias_change_outcome_record {
    alias_change_refusal refusal = alias_change_refusal::none;
    const alias_record* holder = nullptr;  // name_taken: the alias that has the name
    std::vector<const alias_record*> came;  // in the table, in order
    size_t went = 0;
    // bring_back_aliases: the names left out as another alias has them, and
    // how many could not be added (a text alias.txt cannot keep, or memory).
    std::vector<std::string> taken_names;
    size_t not_added = 0;
};

// The changes, each made in the steps above; names with their "/". Never
// throw.
// /addalias: name with expansion, at the end; refused when an alias has the name.
alias_change_outcome_record add_new_alias(const std::string& name, const std::string& expansion);
// The page's Add and /edalias: name with expansion at the end, in place of
// the first alias of the name when there is one (it went, this came).
alias_change_outcome_record put_alias(const std::string& name, const std::string& expansion);
// A rename in the page's list: record gets name and expansion, at the end;
// refused when another alias has the name, or the table lacks the record.
alias_change_outcome_record rename_alias_record(const alias_record* record, const std::string& name,
                                                const std::string& expansion);
// /delalias: the first alias of name goes.
alias_change_outcome_record remove_named_alias(const std::string& name);
// The page's Remove: the given records that the table holds go.
alias_change_outcome_record take_out_alias_records(const alias_record* const* records, size_t count);
// The page's undo: each alias whose name no alias has comes back, at the end.
alias_change_outcome_record bring_back_aliases(const std::vector<std::pair<std::string, std::string>>& aliases);

// Reads the alias file of data_directory (alias_file.h) into the table,
// which the start sequence made, and registers every alias in it, in
// order, once the read is done. Never throws.
void load_aliases(const char* data_directory);

// Step 1 alone: called at every sent alias, listing and page show until the
// file reads. Its aliases then go ahead of the table's, but for those of a
// name the table has: the session's alias is the later change. Nothing is
// kept aside; the next save writes them all.
void read_unread_alias_file();

// Writes the whole table to the alias file (write_alias_file). False when
// the save failed: the file then lags the table until a later save succeeds.
bool save_aliases();

// True when the last save failed: the table holds changes the file lacks.
bool alias_file_lags();

// One more save when the last one failed, so that a fault gone by then
// costs nothing (the stop's change runs it before the table empties). When
// that save fails too, the table is written to a recovery file in the
// user's folder for temporary files, and one notice names it and the reason.
void save_lagging_aliases();

// The stop's change: saves what the file lacks, then every alias goes and
// the table with them. The alias file is not touched otherwise.
void clear_aliases();

// Shorter ways to make the changes above, for the callers that need no more
// than whether it was done.
// Adds name (with its "/") with expansion at the end; false, changing
// nothing, when a string is missing or is one the alias file cannot give
// back, when there is no table, or when memory runs out.
bool add_alias(const char* name, const char* expansion);
// The first alias of that name (with its "/") goes. False when none has it.
bool remove_alias(const char* name);
// The first alias of name, when there is one, goes, and new_name with
// expansion comes in at the end: one save. False, changing nothing, where
// add_alias would.
bool replace_alias(const char* name, const char* new_name, const char* expansion);
// The given records that the table holds go, in one change. Returns how many.
size_t remove_alias_records(const alias_record* const* records, size_t count);
// That record's alias gets new_name and expansion, at the end. Returns the
// new record, or null, changing nothing, where add_alias would refuse,
// another alias has new_name, or the table lacks the record.
const alias_record* replace_alias_record(const alias_record* record, const char* new_name, const char* expansion);
// Appends each (name with its "/", expansion) that add_alias would take and
// whose name no alias has, in order, in one change. Returns how many.
size_t add_aliases(const std::vector<std::pair<std::string, std::string>>& aliases);
