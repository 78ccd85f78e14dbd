#include "aliases/alias_store.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/alias_file_write.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"

namespace {

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

// The last save failed: the table holds changes the file lacks.
bool file_lags = false;
// A change is in the table, not yet saved: a stop that comes from inside
// its call out saves it before the table goes.
bool change_unsaved = false;

alias_table_watcher_fn table_watcher = nullptr;

// What one change has still to tell the host and the watcher, and the
// records it may release once they have let go.
struct told_change_record {
    std::vector<alias_record*> unregister;  // in this order, first
    std::vector<alias_record*> register_;   // then these, in this order
    std::vector<alias_record*> came;
    std::vector<alias_record*> went;
    std::vector<const alias_record*> successors;  // one for each of went, or none at all
    bool unregister_went = false;                 // unregister: every record of went
};

// Changes made but not yet told, oldest first. A change made from inside a
// call out (the host handling window messages) is told after the one being
// told, so that the host hears of every record in the order it changed.
std::vector<told_change_record> untold;
bool telling = false;
// The stop came from inside a call out: the table goes once all is told.
bool destroy_when_told = false;

}  // namespace

void watch_alias_table(alias_table_watcher_fn watcher) {
    table_watcher = watcher;
}

// Tells the host and the watcher of one change, then releases what went.
static void tell_change(told_change_record& told) {
    // The stop's change unregisters every record that went, in order.
    const std::vector<alias_record*>& unregister = told.unregister_went ? told.went : told.unregister;
    for (alias_record* record : unregister) {
        send_request("editAliasUnregister", record);
    }
    for (alias_record* record : told.register_) {
        send_request("editAliasRegister", record);
    }
    if (table_watcher && (!told.came.empty() || !told.went.empty())) {
        try {
            table_watcher(alias_table_change_record{told.came.data(), told.came.size(), told.went.data(),
                                                    told.successors.empty() ? nullptr : told.successors.data(),
                                                    told.went.size()});
        } catch (...) {
            // The watcher lets go of what went before anything that can fail.
        }
    }
    release_taken_aliases(told.went);
}

// Tells the host and the watcher of the change just made, and of every
// change made from inside their call outs, in order. Nothing here changes
// the table. From inside a call out, the change waits its turn.
static void tell_changes(told_change_record& just_made) {
    if (telling) {
        untold.push_back(std::move(just_made));
        return;
    }
    telling = true;
    tell_change(just_made);
    while (!untold.empty()) {
        told_change_record told = std::move(untold.front());
        untold.erase(untold.begin());
        tell_change(told);
    }
    telling = false;
    if (destroy_when_told) {
        destroy_when_told = false;
        destroy_alias_table();
    }
}

// A record comes in: the host is to take it.
static void note_came(told_change_record& told, alias_record* record) {
    told.register_.push_back(record);
    told.came.push_back(record);
}

// A record went out. One that came in this change the host never had.
static void note_went(told_change_record& told, alias_record* record, const alias_record* successor) {
    auto pending = std::find(told.register_.begin(), told.register_.end(), record);
    if (pending != told.register_.end()) {
        told.register_.erase(pending);
    }
    auto came = std::find(told.came.begin(), told.came.end(), record);
    if (came != told.came.end()) {
        told.came.erase(came);
    } else if (std::find(told.unregister.begin(), told.unregister.end(), record) == told.unregister.end()) {
        told.unregister.push_back(record);
    }
    told.went.push_back(record);
    told.successors.push_back(successor);
}

// Room for what a change of came records in and went records out notes,
// made before the table changes, so that noting cannot fail.
static void make_room(told_change_record& told, size_t came, size_t went) {
    told.register_.reserve(told.register_.size() + came);
    told.came.reserve(told.came.size() + came);
    told.unregister.reserve(told.unregister.size() + went);
    told.went.reserve(told.went.size() + went);
    told.successors.reserve(told.successors.size() + went);
}

static bool keep_pair(void* context, const alias_line_pair_record& pair) {
    try {
        static_cast<alias_pairs*>(context)->emplace_back(std::string(pair.name), std::string(pair.expansion));
    } catch (...) {
        return false;
    }
    return true;
}

// The file's aliases that go ahead of the session's: all but those of a
// name the session has, whose alias is the later change.
static alias_pairs not_in_table(const alias_pairs& pairs) {
    alias_pairs kept;
    for (const auto& pair : pairs) {
        if (!find_alias(pair.first.c_str())) {
            kept.push_back(pair);
        }
    }
    return kept;
}

// What step 1 found of alias.txt.
struct caught_up_record {
    // It still could not be read, and another program holds it, sharing
    // nothing: a save would first have to keep it aside, which the same
    // hold prevents, after waiting for it once more.
    bool held = false;
    std::string reason;  // the system's, for the read
};

// Step 1: alias.txt, which the start could not read, is read again (short
// waits: this is the host's thread), and its aliases go ahead of the
// table's. The host hears of the new order: every record is unregistered,
// then all are registered in the table's order. Not from inside a call
// out, whose change is still being told: the next change catches up.
static caught_up_record catch_up_with_file(told_change_record& told) {
    caught_up_record caught_up;
    if (telling || !alias_file_waits_to_be_read()) {
        return caught_up;
    }
    alias_pairs pairs;
    alias_pair_sink_record sink = {&pairs, &keep_pair};
    if (!read_alias_file_again(sink)) {
        if (alias_file_waits_to_be_read()) {
            const file_ops_record* ops = alias_file_state().ops;
            caught_up.reason = ops->last_error_text();  // before another operation takes its place
            caught_up.held = ops->file_held(alias_file_path().c_str());
        }
        return caught_up;
    }
    try {
        alias_pairs first = not_in_table(pairs);
        if (first.empty()) {
            return caught_up;
        }
        size_t count = alias_count();
        make_room(told, first.size(), 0);
        told.unregister.reserve(told.unregister.size() + count);
        told.register_.reserve(told.register_.size() + count + first.size());
        std::vector<alias_record*> came;
        if (!put_aliases_first(first, came)) {
            keep_alias_file_aside_at_next_save();
            return caught_up;
        }
        const alias_record* const* records = alias_records();
        for (size_t i = came.size(); i < alias_count(); ++i) {
            told.unregister.push_back(const_cast<alias_record*>(records[i]));
        }
        for (size_t i = 0; i < alias_count(); ++i) {
            told.register_.push_back(const_cast<alias_record*>(records[i]));
        }
        told.came.insert(told.came.end(), came.begin(), came.end());
    } catch (...) {
        // Memory ran out: what the table lacks stays on the disk.
        keep_alias_file_aside_at_next_save();
    }
    return caught_up;
}

// Step 5 while another program holds alias.txt, unread: the change stays in
// the table, the file lags it (the next change, or the stop, saves), and
// the first of a run is told, as a failed save is.
static void hold_up_save(const std::string& reason) {
    change_unsaved = false;
    if (!file_lags) {
        warn_save_failed(alias_file_path(), reason);
    }
    file_lags = true;
}

// What the alias file can give back, for a new name and its expansion.
static alias_change_refusal storable_refusal(const std::string& name, const std::string& expansion) {
    if (!alias_text_storable(name.c_str())) {
        return alias_change_refusal::name_not_storable;
    }
    if (!alias_text_storable(expansion.c_str())) {
        return alias_change_refusal::text_not_storable;
    }
    return alias_change_refusal::none;
}

// One alias in at the end, in place of old (none: just in). The name rule,
// the lookup by name and the making of the record, each once.
static void put_in_place_of(alias_record* old, const std::string& name, const std::string& expansion,
                            told_change_record& told, alias_change_outcome_record& outcome) {
    make_room(told, 1, 1);
    alias_record* record = append_in_place_of(old, name, expansion);
    if (!record) {
        outcome.refusal = alias_change_refusal::out_of_memory;
        return;
    }
    if (old) {
        note_went(told, old, record);
        outcome.went = 1;
    }
    note_came(told, record);
    outcome.came.push_back(record);
}

static void add_several(const alias_pairs& aliases, told_change_record& told, alias_change_outcome_record& outcome) {
    make_room(told, aliases.size(), 0);
    outcome.came.reserve(aliases.size());
    reserve_aliases(aliases.size());
    for (const auto& alias : aliases) {
        if (find_alias(alias.first.c_str())) {
            outcome.taken_names.push_back(alias.first);
            continue;
        }
        alias_record* record = storable_refusal(alias.first, alias.second) == alias_change_refusal::none
                                   ? append_alias(alias.first, alias.second)
                                   : nullptr;
        if (!record) {
            ++outcome.not_added;
            continue;
        }
        note_came(told, record);
        outcome.came.push_back(record);
    }
}

// Step 2: the whole change in the table's memory, noted in told.
static void change_table(const alias_change_record& change, told_change_record& told,
                         alias_change_outcome_record& outcome) {
    switch (change.kind) {
    case alias_change_kind::catch_up:
        return;
    case alias_change_kind::append:
        outcome.refusal = storable_refusal(change.name, change.expansion);
        if (outcome.refusal == alias_change_refusal::none) {
            put_in_place_of(nullptr, change.name, change.expansion, told, outcome);
        }
        return;
    case alias_change_kind::add:
    case alias_change_kind::put: {
        const std::string& name =
            change.kind == alias_change_kind::put && !change.new_name.empty() ? change.new_name : change.name;
        outcome.refusal = storable_refusal(name, change.expansion);
        if (outcome.refusal != alias_change_refusal::none) {
            return;
        }
        alias_record* found = find_alias(change.name.c_str());
        if (found && change.kind == alias_change_kind::add) {
            outcome.refusal = alias_change_refusal::name_taken;
            outcome.holder = found;
            return;
        }
        put_in_place_of(found, name, change.expansion, told, outcome);
        return;
    }
    case alias_change_kind::rename_record: {
        alias_record* record = table_record(change.record);
        if (!record) {
            outcome.refusal = alias_change_refusal::no_such_alias;
            return;
        }
        outcome.refusal = storable_refusal(change.name, change.expansion);
        if (outcome.refusal != alias_change_refusal::none) {
            return;
        }
        // The alias itself may be found: a new letter case of its own name.
        alias_record* holder = find_alias(change.name.c_str());
        if (holder && holder != record) {
            outcome.refusal = alias_change_refusal::name_taken;
            outcome.holder = holder;
            return;
        }
        put_in_place_of(record, change.name, change.expansion, told, outcome);
        return;
    }
    case alias_change_kind::remove_named: {
        const alias_record* found = find_alias(change.name.c_str());
        if (!found) {
            outcome.refusal = alias_change_refusal::no_such_alias;
            return;
        }
        make_room(told, 0, 1);
        std::vector<alias_record*> went;
        take_out_records(&found, 1, went);
        for (alias_record* record : went) {
            note_went(told, record, nullptr);
        }
        outcome.went = went.size();
        return;
    }
    case alias_change_kind::remove_records: {
        make_room(told, 0, change.records.size());
        std::vector<alias_record*> went;
        take_out_records(change.records.data(), change.records.size(), went);
        for (alias_record* record : went) {
            note_went(told, record, nullptr);
        }
        outcome.went = went.size();
        if (went.empty()) {
            outcome.refusal = alias_change_refusal::no_such_alias;
        }
        return;
    }
    case alias_change_kind::add_several:
        add_several(change.aliases, told, outcome);
        return;
    case alias_change_kind::clear:
        // Nothing to make room for: the stop must not fail for want of memory.
        if (told.register_.empty() && told.unregister.empty()) {
            take_out_every_alias(told.went);
            told.unregister_went = true;
            told.successors.clear();
            outcome.went = told.went.size();
            return;
        }
        {
            // What the catching up just put in comes and goes in one change.
            make_room(told, 0, alias_count());
            std::vector<alias_record*> went;
            take_out_every_alias(went);
            for (alias_record* record : went) {
                note_went(told, record, nullptr);
            }
            outcome.went = went.size();
        }
        return;
    }
}

static bool table_changed(const told_change_record& told) {
    return !told.unregister.empty() || !told.register_.empty() || !told.went.empty();
}

alias_change_outcome_record change_aliases(const alias_change_record& change) noexcept {
    alias_change_outcome_record outcome;
    try {
        if (!alias_table_exists()) {
            outcome.refusal = alias_change_refusal::no_table;
            return outcome;
        }
        if (telling) {
            // Room to wait its turn, made before the table changes.
            untold.reserve(untold.size() + 1);
        }
        told_change_record told;
        caught_up_record caught_up = catch_up_with_file(told);
        if (change.kind == alias_change_kind::clear) {
            // The stop's save writes the table that is about to go.
            save_lagging_aliases();
        }
        try {
            change_table(change, told, outcome);
        } catch (...) {
            // Memory ran out before the table changed: what was caught up
            // is still told.
            outcome.refusal = alias_change_refusal::out_of_memory;
        }
        bool changed = !outcome.came.empty() || outcome.went > 0;
        change_unsaved = change_unsaved || changed;
        if (table_changed(told)) {
            tell_changes(told);
        }
        if (change.kind == alias_change_kind::clear) {
            if (telling) {
                destroy_when_told = true;
            } else {
                destroy_alias_table();
            }
        } else if (changed && alias_table_exists()) {
            if (caught_up.held) {
                hold_up_save(caught_up.reason);
            } else {
                save_aliases();
            }
        }
    } catch (...) {
        outcome.refusal = alias_change_refusal::out_of_memory;
    }
    return outcome;
}

static bool append_pair(void*, const alias_line_pair_record& pair) {
    return append_loaded_alias(pair.name, pair.expansion);
}

void load_aliases(const char* data_directory) {
    file_lags = false;
    change_unsaved = false;
    alias_pair_sink_record sink = {nullptr, &append_pair};
    read_alias_file(data_directory, sink);
    // A read that failed part way handed some pairs: the start goes on
    // without any, as it said, and the whole file comes later. The host
    // never had them.
    if (alias_file_waits_to_be_read()) {
        std::vector<alias_record*> taken;
        try {
            take_out_every_alias(taken);
        } catch (...) {
        }
        release_taken_aliases(taken);
    }
    release_unused_room();
    // The host takes every alias read, in the table's order.
    told_change_record told;
    try {
        told.register_.reserve(alias_count());
        for (size_t i = 0; i < alias_count(); ++i) {
            told.register_.push_back(const_cast<alias_record*>(alias_at(i)));
        }
        told.came = told.register_;
    } catch (...) {
        // No room to note them: each is handed over as it stands.
        told.register_.clear();
        for (size_t i = 0; i < alias_count(); ++i) {
            send_request("editAliasRegister", const_cast<alias_record*>(alias_at(i)));
        }
        if (table_watcher) {
            table_watcher(alias_table_change_record{alias_records(), alias_count(), nullptr, nullptr, 0});
        }
    }
    if (table_changed(told)) {
        tell_changes(told);
    }
    if (alias_file_state().read_elsewhere) {
        save_aliases();
    }
}

void read_unread_alias_file() {
    change_aliases(alias_change_record{});
}

// Writes the whole table. Only the first failure of a run is told; a save
// that works ends the run.
static bool write_table(std::string& failure) {
    change_unsaved = false;
    bool written = write_alias_file(alias_records(), alias_count(), &failure);
    if (!written && !file_lags) {
        warn_save_failed(alias_file_path(), failure);
    }
    file_lags = !written;
    return written;
}

bool save_aliases() {
    // Without a data directory there is no file to lag; without a table,
    // nothing to write over it.
    if (alias_file_path().empty() || !alias_table_exists()) {
        return false;
    }
    std::string failure;
    return write_table(failure);
}

bool alias_file_lags() {
    return file_lags;
}

void save_lagging_aliases() {
    if ((!file_lags && !change_unsaved) || !alias_table_exists() || alias_file_path().empty()) {
        return;
    }
    // The run of failures was told already: this one adds no box of its own.
    std::string failure;
    if (write_table(failure)) {
        return;
    }
    // The last chance: the table goes next. It goes to a file of its own in
    // the temporary folder, and one notice names it.
    std::string recovery_path;
    std::string recovery_failure;
    write_recovery_file(alias_records(), alias_count(), &recovery_path, &recovery_failure);
    warn_saved_to_recovery_file(alias_file_path(), failure, recovery_path, recovery_failure);
}

void clear_aliases() {
    alias_change_record change;
    change.kind = alias_change_kind::clear;
    change_aliases(change);
}

static bool done(const alias_change_outcome_record& outcome) {
    return outcome.refusal == alias_change_refusal::none;
}

bool add_alias(const char* name, const char* expansion) {
    if (!name || !expansion) {
        return false;
    }
    alias_change_record change;
    change.kind = alias_change_kind::append;
    change.name = name;
    change.expansion = expansion;
    return done(change_aliases(change));
}

bool remove_alias(const char* name) {
    if (!name) {
        return false;
    }
    alias_change_record change;
    change.kind = alias_change_kind::remove_named;
    change.name = name;
    return done(change_aliases(change));
}

bool replace_alias(const char* name, const char* new_name, const char* expansion) {
    if (!name || !new_name || !expansion) {
        return false;
    }
    alias_change_record change;
    change.kind = alias_change_kind::put;
    change.name = name;
    change.new_name = new_name;
    change.expansion = expansion;
    return done(change_aliases(change));
}

size_t remove_alias_records(const alias_record* const* records, size_t count) {
    if (!records || count == 0) {
        return 0;
    }
    alias_change_record change;
    change.kind = alias_change_kind::remove_records;
    try {
        change.records.assign(records, records + count);
    } catch (...) {
        return 0;
    }
    return change_aliases(change).went;
}

const alias_record* replace_alias_record(const alias_record* record, const char* new_name, const char* expansion) {
    if (!record || !new_name || !expansion) {
        return nullptr;
    }
    alias_change_record change;
    change.kind = alias_change_kind::rename_record;
    change.record = record;
    change.name = new_name;
    change.expansion = expansion;
    alias_change_outcome_record outcome = change_aliases(change);
    return done(outcome) && !outcome.came.empty() ? outcome.came.front() : nullptr;
}

size_t add_aliases(const std::vector<std::pair<std::string, std::string>>& aliases) {
    alias_change_record change;
    change.kind = alias_change_kind::add_several;
    try {
        change.aliases = aliases;
    } catch (...) {
        return 0;
    }
    return change_aliases(change).came.size();
}
