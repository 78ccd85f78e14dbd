#include "aliases/alias_save_lag.h"

#include "aliases/alias_file_warnings.h"
#include "aliases/alias_file_write.h"
#include "aliases/alias_table.h"

namespace {

// The last save failed: the table holds changes the file lacks.
bool file_lags = false;
// A change is in the table, not yet saved.
bool change_unsaved = false;
// What the session took away since the last save that worked.
std::vector<std::string> gone_names;

}  // namespace

void forget_save_lag() {
    file_lags = false;
    change_unsaved = false;
    gone_names.clear();
}

void note_name_gone(const char* name) noexcept {
    try {
        gone_names.emplace_back(name);
    } catch (...) {
    }
}

const std::vector<std::string>& names_gone_since_save() {
    return gone_names;
}

void note_change_unsaved() {
    change_unsaved = true;
}

bool table_ahead_of_file() {
    return file_lags || change_unsaved;
}

bool save_table(file_wait_budget_record& waits, file_failure_record* failure) {
    // Without a data directory there is no file to lag; without a table,
    // nothing to write over it.
    if (alias_file_path().empty() || !alias_table_exists()) {
        return false;
    }
    file_failure_record failed;
    change_unsaved = false;
    bool written = write_alias_file(alias_records(), alias_count(), &failed, waits);
    if (!written && !file_lags) {
        warn_save_failed(alias_file_path(), failed);
    }
    file_lags = !written;
    if (written) {
        gone_names.clear();
    }
    if (failure) {
        *failure = failed;
    }
    return written;
}

void hold_up_save(const file_failure_record& failure) {
    change_unsaved = false;
    if (!file_lags) {
        warn_save_failed(alias_file_path(), failure);
    }
    file_lags = true;
}
