#include "aliases/alias_store.h"

#include "aliases/alias_file.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_file_write.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/alias_record_block.h"
#include "aliases/alias_table.h"

#include <string>
#include <utility>
#include <vector>

// The start's pairs, in one block that all their records and strings share
// (alias_record.h): the table is sized once and a loaded alias costs no
// heap header of its own.
static void prepare_for_pairs(void*, size_t count, size_t text_bytes) {
    reserve_aliases(count);
    share_alias_record_block(count, text_bytes);
}

static bool append_pair(void*, const alias_line_pair_record& pair) {
    return append_alias(pair.name, pair.expansion);
}

static void end_of_pairs(void*) {
    share_alias_record_block(0, 0);
}

namespace {

// The last save failed: the table holds changes the file lacks.
bool file_lags = false;

}  // namespace

void load_aliases(const char* data_directory) {
    file_lags = false;
    alias_pair_sink_record sink = {nullptr, &prepare_for_pairs, &append_pair, &end_of_pairs};
    read_alias_file(data_directory, sink);
    // A read that failed part way handed some pairs: the start goes on
    // without any, as it said, and the whole file comes later.
    if (alias_file_waits_to_be_read()) {
        take_out_every_alias();
    }
    if (alias_file_state().read_elsewhere) {
        save_aliases();
    }
}

namespace {

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

static void prepare_nothing(void*, size_t, size_t) {}

static bool keep_pair(void* context, const alias_line_pair_record& pair) {
    try {
        static_cast<alias_pairs*>(context)->emplace_back(std::string(pair.name), std::string(pair.expansion));
    } catch (...) {
        return false;
    }
    return true;
}

static void finish_nothing(void*) {}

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

void read_unread_alias_file() {
    if (!alias_table_exists() || !alias_file_waits_to_be_read()) {
        return;
    }
    alias_pairs pairs;
    alias_pair_sink_record sink = {&pairs, &prepare_nothing, &keep_pair, &finish_nothing};
    if (!read_alias_file_again(sink)) {
        return;
    }
    try {
        if (put_aliases_first(not_in_table(pairs))) {
            return;
        }
    } catch (...) {
    }
    // Memory ran out: what the table lacks stays on the disk.
    keep_alias_file_aside_at_next_save();
}

bool save_aliases() {
    // Without a data directory there is no file to lag.
    if (alias_file_path().empty()) {
        return false;
    }
    std::string failure;
    bool written = write_alias_file(alias_records(), alias_count(), &failure);
    // Only the first failure of a run is told; a save that works ends it.
    if (!written && !file_lags) {
        warn_save_failed(alias_file_path(), failure);
    }
    file_lags = !written;
    return written;
}

bool alias_file_lags() {
    return file_lags;
}

void save_lagging_aliases() {
    if (!file_lags || !alias_table_exists() || alias_file_path().empty()) {
        return;
    }
    std::string failure;
    if (write_alias_file(alias_records(), alias_count(), &failure)) {
        file_lags = false;
        return;
    }
    // The last chance: the table goes next. It goes to a file of its own in
    // the temporary folder, and one notice names it.
    std::string recovery_path;
    std::string recovery_failure;
    write_recovery_file(alias_records(), alias_count(), &recovery_path, &recovery_failure);
    warn_saved_to_recovery_file(alias_file_path(), failure, recovery_path, recovery_failure);
}

bool add_alias(const char* name, const char* expansion) {
    if (!alias_table_exists() || !name || !expansion) {
        return false;
    }
    if (!alias_text_storable(name) || !alias_text_storable(expansion)) {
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
    if (!alias_table_exists() || !name || !new_name || !expansion) {
        return false;
    }
    if (!alias_text_storable(new_name) || !alias_text_storable(expansion)) {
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
