#include "aliases/alias_stop_recovery.h"

#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/alias_file_write.h"
#include "aliases/alias_save_lag.h"
#include "aliases/alias_table.h"

void save_lagging_aliases() {
    if (!table_ahead_of_file() || !alias_table_exists() || alias_file_path().empty()) {
        return;
    }
    // A run of failures was told already: this one adds no box of its own.
    file_failure_record failure;
    file_wait_budget_record save_waits = host_call_wait_budget();
    if (save_table(save_waits, &failure)) {
        return;
    }
    std::string recovery_path;
    file_failure_record recovery_failure;
    bool with_file = false;
    file_wait_budget_record waits = host_call_wait_budget();
    const std::vector<std::string>& gone = names_gone_since_save();
    bool written = write_recovery_file(alias_records(), alias_count(), gone, &recovery_path, &recovery_failure,
                                       &with_file, waits);
    if (written && recovery_path.empty()) {
        return;  // no alias at all: nothing to keep, and the failure was told
    }
    warn_saved_to_recovery_file(alias_file_path(), failure, recovery_path, recovery_failure, with_file,
                                !gone.empty());
}
