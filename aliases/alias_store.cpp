#include "aliases/alias_store.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_file_write.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/alias_table.h"

#include <string>
#include <utility>
#include <vector>

static bool append_pair(void*, const alias_line_pair_record& pair) {
    return append_loaded_alias(pair.name, pair.expansion);
}

namespace {

// The last save failed: the table holds changes the file lacks.
bool file_lags = false;

}  // namespace

void load_aliases(const char* data_directory) {
    file_lags = false;
    alias_pair_sink_record sink = {nullptr, &append_pair};
    read_alias_file(data_directory, sink);
    // A read that failed part way handed some pairs: the start goes on
    // without any, as it said, and the whole file comes later.
    if (alias_file_waits_to_be_read()) {
        take_out_every_alias();
    }
    release_unused_room();
    if (alias_file_state().condition == alias_file_condition::read_elsewhere) {
        save_aliases();
    }
}

namespace {

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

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

void read_unread_alias_file() {
    if (!alias_table_exists() || !alias_file_waits_to_be_read()) {
        return;
    }
    alias_pairs pairs;
    alias_pair_sink_record sink = {&pairs, &keep_pair};
    file_wait_budget_record waits = host_call_wait_budget();
    if (!read_alias_file_again(sink, waits)) {
        return;
    }
    try {
        bool differ = false;
        if (put_aliases_first(not_in_table(pairs, &differ))) {
            // The session's alias wins; the file's own text of that name is
            // kept aside by the next save, with a box that names it.
            if (differ) {
                keep_alias_file_aside_for_changes_in_both();
            }
            return;
        }
    } catch (...) {
    }
    // Memory ran out: what the table lacks stays on the disk.
    keep_alias_file_aside_at_next_save();
}

// Writes the whole table. Only the first failure of a run is told; a save
// that works ends the run.
static bool write_table(file_failure_record& failure) {
    file_wait_budget_record waits = host_call_wait_budget();
    bool written = write_alias_file(alias_records(), alias_count(), &failure, waits);
    if (!written && !file_lags) {
        warn_save_failed(alias_file_path(), failure);
    }
    file_lags = !written;
    return written;
}

// What the alias file can give back, for a new name and its expansion.
static bool storable(const char* name, const char* expansion) {
    return name && expansion && alias_text_storable(name) && alias_text_storable(expansion);
}

bool save_aliases() {
    // Without a data directory there is no file to lag.
    if (alias_file_path().empty()) {
        return false;
    }
    file_failure_record failure;
    return write_table(failure);
}

bool alias_file_lags() {
    return file_lags;
}

void save_lagging_aliases() {
    if (!file_lags || !alias_table_exists() || alias_file_path().empty()) {
        return;
    }
    // The run of failures was told already: this one adds no box of its own.
    file_failure_record failure;
    if (write_table(failure)) {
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

bool add_alias(const char* name, const char* expansion) {
    if (!alias_table_exists() || !storable(name, expansion)) {
        return false;
    }
    if (!append_alias(name, expansion)) {
        return false;
    }
    save_aliases();
    return true;
}

bool remove_alias(const char* name) {
    if (!take_out_alias(name)) {
        return false;
    }
    save_aliases();
    return true;
}

bool replace_alias(const char* name, const char* new_name, const char* expansion) {
    if (!alias_table_exists() || !name || !storable(new_name, expansion)) {
        return false;
    }
    if (!append_alias_in_place_of(name, new_name, expansion)) {
        return false;
    }
    // One save: a file without the alias between two saves could be the
    // last one written.
    save_aliases();
    return true;
}

size_t remove_alias_records(const alias_record* const* records, size_t count) {
    size_t taken = take_out_records(records, count);
    if (taken > 0) {
        save_aliases();
    }
    return taken;
}

const alias_record* replace_alias_record(const alias_record* record, const char* new_name, const char* expansion) {
    if (!record || !storable(new_name, expansion)) {
        return nullptr;
    }
    const alias_record* replacement = append_in_place_of_record(record, new_name, expansion);
    if (replacement) {
        save_aliases();
    }
    return replacement;
}

size_t add_aliases(const std::vector<std::pair<std::string, std::string>>& aliases) {
    if (!alias_table_exists()) {
        return 0;
    }
    reserve_aliases(aliases.size());
    size_t added = 0;
    for (const auto& alias : aliases) {
        if (storable(alias.first.c_str(), alias.second.c_str()) && append_alias(alias.first, alias.second)) {
            ++added;
        }
    }
    if (added > 0) {
        save_aliases();
    }
    return added;
}
