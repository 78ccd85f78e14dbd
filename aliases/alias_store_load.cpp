// The start's read: alias.txt into the table, then the host takes every
// alias, in the table's order.
#include <vector>

#include "aliases/alias_change_telling.h"
#include "aliases/alias_file.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_save_lag.h"
#include "aliases/alias_store.h"
#include "aliases/alias_store_life.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"

static bool append_pair(void*, const alias_line_pair_record& pair) {
    return append_loaded_alias(pair.name, pair.expansion);
}

// A read that failed part way handed some pairs: the start goes on without
// any, as it said, and the whole file comes later. The host never had them.
static void drop_part_read() {
    std::vector<alias_record*> taken;
    try {
        take_out_every_alias(taken);
    } catch (...) {
    }
    release_taken_aliases(alias_table_in_service(), taken);
}

// The host takes every alias read, in the table's order. Without room to
// note them, each is handed over as it stands, while the start stands.
static void register_loaded_aliases(unsigned start) {
    told_change_record told;
    try {
        told.register_.reserve(alias_count());
        for (size_t i = 0; i < alias_count(); ++i) {
            told.register_.push_back(const_cast<alias_record*>(alias_at(i)));
        }
        told.came = told.register_;
    } catch (...) {
        told.register_.clear();
        told.came.clear();
        for (size_t i = 0; i < alias_count() && alias_store_start_stands(start); ++i) {
            send_request("editAliasRegister", const_cast<alias_record*>(alias_at(i)));
        }
        if (alias_store_start_stands(start) && table_watcher_now()) {
            try {
                table_watcher_now()(alias_table_change_record{alias_records(), alias_count(), nullptr, nullptr, 0});
            } catch (...) {
                // The page lists the table again before it next draws.
            }
        }
        return;
    }
    if (table_changed(told)) {
        tell_changes(told);
    }
}

bool load_aliases(unsigned start, const char* data_directory) {
    store_call_record call;
    if (!alias_store_start_stands(start) || !alias_table_exists()) {
        return false;
    }
    forget_save_lag();
    alias_pair_sink_record sink = {nullptr, &append_pair};
    read_alias_file(data_directory, sink);
    if (alias_file_waits_to_be_read()) {
        drop_part_read();
    }
    release_unused_room();
    // The table is whole: a change from inside a registration is made.
    alias_store_now_running(start);
    register_loaded_aliases(start);
    if (!alias_store_start_stands(start)) {
        return false;
    }
    if (alias_file_state().condition == alias_file_condition::read_elsewhere) {
        save_aliases();
    }
    return true;
}

bool start_alias_store(const char* data_directory, alias_callback_fn callback) {
    unsigned start = begin_alias_store_start();
    return start != 0 && create_alias_table(callback) && load_aliases(start, data_directory);
}
