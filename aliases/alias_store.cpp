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

static bool save_table(file_wait_budget_record& waits);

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

// A record went out. One that waits to be registered in this change the
// host never had, or let go of already: it came in this change, or the
// catching up unregistered it to register it again in the new order.
static void note_went(told_change_record& told, alias_record* record, const alias_record* successor) {
    auto pending = told.register_.empty() ? told.register_.end()
                                          : std::find(told.register_.begin(), told.register_.end(), record);
    if (pending != told.register_.end()) {
        told.register_.erase(pending);
        auto came = std::find(told.came.begin(), told.came.end(), record);
        if (came != told.came.end()) {
            told.came.erase(came);
        }
    } else {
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
// name the session has, whose alias is the later change. *differ when the
// file holds another text for such a name.
static alias_pairs not_in_table(const alias_pairs& pairs, bool* differ) {
    alias_pairs kept;
    for (const auto& pair : pairs) {
        const alias_record* in_table = find_alias(pair.first.c_str());
        if (!in_table) {
            kept.push_back(pair);
        } else if (pair.second != in_table->expansion || pair.first != in_table->name) {
            *differ = true;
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
    file_failure_record failure;  // of the read
};

// Step 1: alias.txt, which the start could not read, is read again (short
// waits: this is the host's thread), and its aliases go ahead of the
// table's. The host hears of the new order: every record is unregistered,
// then all are registered in the table's order. Not from inside a call
// out, whose change is still being told: the next change catches up.
static caught_up_record catch_up_with_file(told_change_record& told, file_wait_budget_record& waits) {
    caught_up_record caught_up;
    if (telling || !alias_file_waits_to_be_read()) {
        return caught_up;
    }
    alias_pairs pairs;
    alias_pair_sink_record sink = {&pairs, &keep_pair};
    if (!read_alias_file_again(sink, waits)) {
        if (alias_file_waits_to_be_read()) {
            // Before another operation takes its place.
            caught_up.failure = file_failure(file_operation::read, alias_file_path());
            caught_up.held = alias_file_state().ops->file_held(alias_file_path().c_str());
        }
        return caught_up;
    }
    try {
        bool differ = false;
        alias_pairs first = not_in_table(pairs, &differ);
        // The session's alias wins; the file's own text of that name is
        // kept aside by the next save, with a box that names it.
        if (differ) {
            keep_alias_file_aside_for_changes_in_both();
        }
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
static void hold_up_save(const file_failure_record& failure) {
    change_unsaved = false;
    if (!file_lags) {
        warn_save_failed(alias_file_path(), failure);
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
                                   ? append_alias_of_many(alias.first, alias.second)
                                   : nullptr;
        if (!record) {
            ++outcome.not_added;
            continue;
        }
        note_came(told, record);
        outcome.came.push_back(record);
    }
}

static bool table_changed(const told_change_record& told) {
    return !told.unregister.empty() || !told.register_.empty() || !told.went.empty();
}

// The one way the table changes after the start: the steps 1 to 6 of
// alias_store.h around make, which makes the whole change in the table's
// memory (step 2), notes it in told and answers in outcome. A stop saves
// first what the file lacks, as the table is about to go. Never throws.
template <typename make_fn>
static alias_change_outcome_record change_aliases(bool stop, make_fn make) noexcept {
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
        // One budget of waits for the whole change: the read again and the save.
        file_wait_budget_record waits = host_call_wait_budget();
        caught_up_record caught_up = catch_up_with_file(told, waits);
        if (stop) {
            save_lagging_aliases();
        }
        try {
            make(told, outcome);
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
        if (stop) {
            if (telling) {
                destroy_when_told = true;
            } else {
                destroy_alias_table();
            }
        } else if (changed && alias_table_exists()) {
            if (caught_up.held) {
                hold_up_save(caught_up.failure);
            } else {
                save_table(waits);
            }
        }
    } catch (...) {
        outcome.refusal = alias_change_refusal::out_of_memory;
    }
    return outcome;
}

// The records that went, noted.
static void note_all_went(told_change_record& told, const std::vector<alias_record*>& went,
                          alias_change_outcome_record& outcome) {
    for (alias_record* record : went) {
        note_went(told, record, nullptr);
    }
    outcome.went = went.size();
    if (went.empty()) {
        outcome.refusal = alias_change_refusal::no_such_alias;
    }
}

alias_change_outcome_record add_new_alias(const std::string& name, const std::string& expansion) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(name, expansion);
        if (outcome.refusal != alias_change_refusal::none) {
            return;
        }
        if (const alias_record* holder = find_alias(name.c_str())) {
            outcome.refusal = alias_change_refusal::name_taken;
            outcome.holder = holder;
            return;
        }
        put_in_place_of(nullptr, name, expansion, told, outcome);
    });
}

alias_change_outcome_record put_alias(const std::string& name, const std::string& expansion) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(name, expansion);
        if (outcome.refusal == alias_change_refusal::none) {
            put_in_place_of(find_alias(name.c_str()), name, expansion, told, outcome);
        }
    });
}

alias_change_outcome_record rename_alias_record(const alias_record* record, const std::string& name,
                                                const std::string& expansion) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        alias_record* renamed = table_record(record);
        if (!renamed) {
            outcome.refusal = alias_change_refusal::no_such_alias;
            return;
        }
        outcome.refusal = storable_refusal(name, expansion);
        if (outcome.refusal != alias_change_refusal::none) {
            return;
        }
        // The alias itself may be found: a new letter case of its own name.
        const alias_record* holder = find_alias(name.c_str());
        if (holder && holder != renamed) {
            outcome.refusal = alias_change_refusal::name_taken;
            outcome.holder = holder;
            return;
        }
        put_in_place_of(renamed, name, expansion, told, outcome);
    });
}

alias_change_outcome_record remove_named_alias(const std::string& name) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        const alias_record* found = find_alias(name.c_str());
        make_room(told, 0, 1);
        std::vector<alias_record*> went;
        take_out_records(&found, found ? 1 : 0, went);
        note_all_went(told, went, outcome);
    });
}

alias_change_outcome_record take_out_alias_records(const alias_record* const* records, size_t count) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        make_room(told, 0, count);
        std::vector<alias_record*> went;
        take_out_records(records, count, went);
        note_all_went(told, went, outcome);
    });
}

alias_change_outcome_record bring_back_aliases(const std::vector<std::pair<std::string, std::string>>& aliases) {
    return change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        add_several(aliases, told, outcome);
    });
}

void read_unread_alias_file() {
    change_aliases(false, [](told_change_record&, alias_change_outcome_record&) {});
}

void clear_aliases() {
    change_aliases(true, [](told_change_record& told, alias_change_outcome_record& outcome) {
        // Nothing to make room for: the stop must not fail for want of memory.
        if (told.register_.empty() && told.unregister.empty()) {
            take_out_every_alias(told.went);
            told.unregister_went = true;
            told.successors.clear();
            outcome.went = told.went.size();
            return;
        }
        // What the catching up just put in comes and goes in one change.
        make_room(told, 0, alias_count());
        std::vector<alias_record*> went;
        take_out_every_alias(went);
        for (alias_record* record : went) {
            note_went(told, record, nullptr);
        }
        outcome.went = went.size();
    });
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
    if (alias_file_state().condition == alias_file_condition::read_elsewhere) {
        save_aliases();
    }
}

// Writes the whole table. Only the first failure of a run is told; a save
// that works ends the run.
static bool write_table(file_failure_record& failure, file_wait_budget_record& waits) {
    change_unsaved = false;
    bool written = write_alias_file(alias_records(), alias_count(), &failure, waits);
    if (!written && !file_lags) {
        warn_save_failed(alias_file_path(), failure);
    }
    file_lags = !written;
    return written;
}

static bool save_table(file_wait_budget_record& waits) {
    // Without a data directory there is no file to lag; without a table,
    // nothing to write over it.
    if (alias_file_path().empty() || !alias_table_exists()) {
        return false;
    }
    file_failure_record failure;
    return write_table(failure, waits);
}

bool save_aliases() {
    file_wait_budget_record waits = host_call_wait_budget();
    return save_table(waits);
}

bool alias_file_lags() {
    return file_lags;
}

void save_lagging_aliases() {
    if ((!file_lags && !change_unsaved) || !alias_table_exists() || alias_file_path().empty()) {
        return;
    }
    // The run of failures was told already: this one adds no box of its own.
    file_failure_record failure;
    file_wait_budget_record save_waits = host_call_wait_budget();
    if (write_table(failure, save_waits)) {
        return;
    }
    // The last chance: the table goes next. Every alias, the file's with the
    // session's, goes to a file of its own in the temporary folder, and one
    // notice names it.
    std::string recovery_path;
    file_failure_record recovery_failure;
    bool with_file = false;
    file_wait_budget_record waits = host_call_wait_budget();
    bool written = write_recovery_file(alias_records(), alias_count(), &recovery_path, &recovery_failure,
                                       &with_file, waits);
    if (written && recovery_path.empty()) {
        return;  // no alias at all: nothing to keep, and the failure was told
    }
    warn_saved_to_recovery_file(alias_file_path(), failure, recovery_path, recovery_failure, with_file);
}

static bool done(const alias_change_outcome_record& outcome) {
    return outcome.refusal == alias_change_refusal::none;
}

bool add_alias(const char* name, const char* expansion) {
    if (!name || !expansion) {
        return false;
    }
    std::string new_name = name;
    std::string text = expansion;
    return done(change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(new_name, text);
        if (outcome.refusal == alias_change_refusal::none) {
            put_in_place_of(nullptr, new_name, text, told, outcome);
        }
    }));
}

bool remove_alias(const char* name) {
    return name && done(remove_named_alias(name));
}

bool replace_alias(const char* name, const char* new_name, const char* expansion) {
    if (!name || !new_name || !expansion) {
        return false;
    }
    std::string old_name = name;
    std::string replacement = new_name;
    std::string text = expansion;
    return done(change_aliases(false, [&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(replacement, text);
        if (outcome.refusal == alias_change_refusal::none) {
            put_in_place_of(find_alias(old_name.c_str()), replacement, text, told, outcome);
        }
    }));
}

size_t remove_alias_records(const alias_record* const* records, size_t count) {
    return records ? take_out_alias_records(records, count).went : 0;
}

const alias_record* replace_alias_record(const alias_record* record, const char* new_name, const char* expansion) {
    if (!record || !new_name || !expansion) {
        return nullptr;
    }
    alias_change_outcome_record outcome = rename_alias_record(record, new_name, expansion);
    return done(outcome) && !outcome.came.empty() ? outcome.came.front() : nullptr;
}

size_t add_aliases(const std::vector<std::pair<std::string, std::string>>& aliases) {
    return bring_back_aliases(aliases).came.size();
}
