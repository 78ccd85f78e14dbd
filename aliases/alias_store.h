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
// Every entry point asks the store's life first (alias_store_life.h): a
// change is made only while it runs. A call out may come back in (a host
// that handles window messages while it takes a record in): the table is
// whole by then, and a change made from inside a call out tells the host
// after the one that is telling, in order; a stop from inside takes effect
// at once (alias_change_telling.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host_api/host_interface.h"

// What one change did to the table, as the watcher hears it once the host
// has been told: the records that came in (in table order; a change made
// from inside a call out of this one, told after it, may have taken one out
// again: that change's went names it) and those that went (released once
// the outermost call into the store returns), with, for each record that
// went, the one that took its place (a new text or a new name) or null. A
// stop tells that every record went, in parts.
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
    not_running,        // before the start, while it reads, or from the stop on
    name_not_storable,  // a line feed, 0x1A or a closing carriage return
    text_not_storable,
    name_taken,         // holder_name bears the name
    no_such_alias,      // nothing of the name, or the record has gone
    out_of_memory,
};

// What a change did, copied out for the caller: nothing here is released
// under it by a change made from inside a call out.
struct alias_change_outcome_record {
    alias_change_refusal refusal = alias_change_refusal::none;
    std::string holder_name;  // name_taken: the name of the alias that has it
    // The records that came and are in the table when the change returns,
    // in order: the table holds them until a later change.
    std::vector<const alias_record*> came;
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

// The start's read (start is begin_alias_store_start's number): reads the
// alias file of data_directory (alias_file.h) into the table, which the
// start sequence made; the store then runs, and every alias is registered,
// in order. False when the start no longer stands: a stop came, from inside
// a registration or before. Never throws.
bool load_aliases(unsigned start, const char* data_directory);
// The whole start of the store, for callers that have no start sequence of
// their own (the tests, the fuzz targets, the benchmarks): begins a start,
// makes the table with callback and loads. False where load_aliases is.
bool start_alias_store(const char* data_directory, alias_callback_fn callback);

// Step 1 alone: called at every sent alias, listing and page show until the
// file reads. Its aliases then go ahead of the table's, but for those of a
// name the table has: the session's alias is the later change. Nothing is
// kept aside; the next save writes them all.
void read_unread_alias_file();

// Writes the whole table to the alias file (write_alias_file), with the
// short waits of the host's thread. False when the save failed: the file
// then lags the table until a later save succeeds.
bool save_aliases();

// The stop's change: what the file lacks is saved (the late read first,
// when alias.txt waits for it), then the host lets go of every alias, at
// once, even from inside a call out, and the table goes with them once the
// outermost call into the store returns. The alias file is not touched
// otherwise. From the stop on, every change is refused.
void clear_aliases();
