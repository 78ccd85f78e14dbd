#include "aliases/alias_store.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "aliases/alias_change_telling.h"
#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_late_merge.h"
#include "aliases/alias_record.h"
#include "aliases/alias_save_lag.h"
#include "aliases/alias_store_life.h"
#include "aliases/alias_stop_recovery.h"
#include "aliases/alias_table.h"

namespace {

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

// The stop's change runs: a stop from inside its own call outs adds nothing.
bool clearing = false;

}  // namespace

// What the alias file can give back, for a new name and its expansion.
static alias_change_refusal storable_refusal(const std::string& name, const std::string& expansion) {
    if (!alias_text_storable(name)) {
        return alias_change_refusal::name_not_storable;
    }
    if (!alias_text_storable(expansion)) {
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
        // A taken name is told as taken, storable or not.
        bool taken = false;
        alias_record* record = nullptr;
        if (storable_refusal(alias.first, alias.second) == alias_change_refusal::none) {
            record = append_alias_of_many_unless_taken(alias.first, alias.second, &taken);
        } else {
            taken = find_alias(alias.first.c_str()) != nullptr;
        }
        if (taken) {
            outcome.taken_names.push_back(alias.first);
            continue;
        }
        if (!record) {
            ++outcome.not_added;
            continue;
        }
        note_came(told, record);
        outcome.came.push_back(record);
    }
}

// The names that went with none of the name in their place (a removal, or
// the old name of a rename), for the stop's recovery file.
static void note_names_gone(const told_change_record& told) {
    for (size_t i = 0; i < told.went.size(); ++i) {
        const alias_record* successor = i < told.successors.size() ? told.successors[i] : nullptr;
        if (!successor || !alias_name_equal(successor->name, told.went[i]->name)) {
            note_name_gone(told.went[i]->name);
        }
    }
}

// Of what came, what the table still holds: a change made from inside a
// call out of this one may have taken a record out again.
static void keep_came_in_table(alias_change_outcome_record& outcome) {
    if (outcome.came.empty()) {
        return;
    }
    if (!alias_table_exists()) {
        outcome.came.clear();
        return;
    }
    std::unordered_set<const alias_record*> in_table(alias_records(), alias_records() + alias_count());
    outcome.came.erase(std::remove_if(outcome.came.begin(), outcome.came.end(),
                                      [&](const alias_record* record) { return in_table.count(record) == 0; }),
                       outcome.came.end());
}

// The one way the table changes after the start: the steps 1 to 6 of
// alias_store.h around make, which makes the whole change in the table's
// memory (step 2), notes it in told and answers in outcome. Only while the
// store runs; a stop from inside a call out saves what the file lacks, this
// change too, and nothing is saved here after it. Never throws.
template <typename make_fn>
static alias_change_outcome_record change_aliases(make_fn make) noexcept {
    store_call_record call;
    alias_change_outcome_record outcome;
    try {
        if (alias_store_life_now() != alias_store_life::running || !alias_table_exists()) {
            outcome.refusal = alias_change_refusal::not_running;
            return outcome;
        }
        unsigned start = alias_store_current_start();
        make_room_to_tell();
        told_change_record told;
        // One budget of waits for the whole change: the read again and the save.
        file_wait_budget_record waits = host_call_wait_budget();
        caught_up_record caught_up = catch_up_with_file(told, waits);
        try {
            make(told, outcome);
        } catch (...) {
            // Memory ran out before the table changed: what was caught up
            // is still told.
            outcome.refusal = alias_change_refusal::out_of_memory;
        }
        bool changed = !outcome.came.empty() || outcome.went > 0;
        if (changed) {
            note_change_unsaved();
            note_names_gone(told);
        }
        unsigned long handed = changes_handed();
        if (table_changed(told)) {
            tell_changes(told);
        }
        bool running = alias_store_life_now() == alias_store_life::running && alias_store_current_start() == start;
        if (running && changed) {
            // A change from inside a call out may have read alias.txt since.
            if (caught_up.held && alias_file_waits_to_be_read()) {
                hold_up_save(caught_up.failure);
            } else {
                save_table(waits);
            }
        }
        if (!running) {
            outcome.came.clear();
        } else if (changes_handed() > handed + 1) {
            keep_came_in_table(outcome);
        }
    } catch (...) {
        outcome.refusal = alias_change_refusal::out_of_memory;
        outcome.came.clear();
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
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(name, expansion);
        if (outcome.refusal != alias_change_refusal::none) {
            return;
        }
        if (const alias_record* holder = find_alias(name.c_str())) {
            outcome.refusal = alias_change_refusal::name_taken;
            outcome.holder_name = holder->name;
            return;
        }
        put_in_place_of(nullptr, name, expansion, told, outcome);
    });
}

alias_change_outcome_record put_alias(const std::string& name, const std::string& expansion) {
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
        outcome.refusal = storable_refusal(name, expansion);
        if (outcome.refusal == alias_change_refusal::none) {
            put_in_place_of(find_alias(name.c_str()), name, expansion, told, outcome);
        }
    });
}

alias_change_outcome_record rename_alias_record(const alias_record* record, const std::string& name,
                                                const std::string& expansion) {
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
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
            outcome.holder_name = holder->name;
            return;
        }
        put_in_place_of(renamed, name, expansion, told, outcome);
    });
}

alias_change_outcome_record remove_named_alias(const std::string& name) {
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
        const alias_record* found = find_alias(name.c_str());
        make_room(told, 0, 1);
        std::vector<alias_record*> went;
        take_out_records(&found, found ? 1 : 0, went);
        note_all_went(told, went, outcome);
    });
}

alias_change_outcome_record take_out_alias_records(const alias_record* const* records, size_t count) {
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
        make_room(told, 0, count);
        std::vector<alias_record*> went;
        take_out_records(records, count, went);
        note_all_went(told, went, outcome);
    });
}

alias_change_outcome_record bring_back_aliases(const std::vector<std::pair<std::string, std::string>>& aliases) {
    return change_aliases([&](told_change_record& told, alias_change_outcome_record& outcome) {
        add_several(aliases, told, outcome);
    });
}

void read_unread_alias_file() {
    change_aliases([](told_change_record&, alias_change_outcome_record&) {});
}

void clear_aliases() {
    store_call_record call;
    if (clearing || (!begin_alias_store_stop() && alias_store_life_now() != alias_store_life::stopping)) {
        return;
    }
    clearing = true;
    if (alias_table_exists()) {
        // The late read, so that the save has the file's aliases too; the
        // host need not hear of them, as every alias goes next.
        told_change_record caught;
        file_wait_budget_record waits = host_call_wait_budget();
        catch_up_with_file(caught, waits);
        save_lagging_aliases();
        withdraw_table_from_host(&caught);
    }
    clearing = false;
    alias_store_now_stopped();
}

bool save_aliases() {
    store_call_record call;
    file_wait_budget_record waits = host_call_wait_budget();
    return save_table(waits);
}
