#include "aliases/alias_table.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "aliases/alias_name_index.h"
#include "aliases/alias_record.h"
#include "aliases/alias_record_block.h"
#include "host_api/host_requests.h"

namespace {

struct alias_table_record {
    std::vector<alias_record*> records;
    alias_record_chunks_record loaded;  // the records read at start
    alias_callback_fn callback = nullptr;
};

// Exists from start to stop.
alias_table_record* alias_table = nullptr;

alias_table_watcher_fn table_watcher = nullptr;

void tell_watcher(const alias_record* leaving) {
    if (table_watcher) {
        table_watcher(leaving);
    }
}

// Unregisters and releases a record the table no longer lists.
void release_record(alias_record* record) {
    send_request("editAliasUnregister", record);
    release_alias_record(alias_table->loaded, record);
}

}  // namespace

bool create_alias_table(alias_callback_fn callback) {
    if (alias_table) {
        return true;
    }
    alias_table = new (std::nothrow) alias_table_record;
    if (!alias_table) {
        return false;
    }
    alias_table->callback = callback;
    return true;
}

bool alias_table_exists() {
    return alias_table != nullptr;
}

size_t alias_count() {
    return alias_table ? alias_table->records.size() : 0;
}

const alias_record* alias_at(size_t index) {
    if (!alias_table || index >= alias_table->records.size()) {
        return nullptr;
    }
    return alias_table->records[index];
}

const alias_record* const* alias_records() {
    return alias_table ? alias_table->records.data() : nullptr;
}

alias_record* find_alias_walking(const char* name) {
    if (!alias_table || !name) {
        return nullptr;
    }
    for (alias_record* record : alias_table->records) {
        if (alias_name_equal(record->name, name)) {
            return record;
        }
    }
    return nullptr;
}

// The index is built at the first lookup, in one pass over the table (a
// start that indexed each alias as it came would reach for a slot at random
// for each, and again each time the index grows); without memory for it
// the table is walked.
alias_record* find_alias(const char* name) {
    if (!alias_table || !name) {
        return nullptr;
    }
    if (!alias_name_index_built()) {
        build_alias_name_index(alias_records(), alias_count());
    }
    if (alias_name_index_built()) {
        return find_indexed_alias(name);
    }
    return find_alias_walking(name);
}

bool reserve_aliases(size_t count) {
    if (!alias_table) {
        return false;
    }
    try {
        alias_table->records.reserve(alias_table->records.size() + count);
    } catch (...) {
        return false;
    }
    return true;
}

void release_unused_room() {
    if (!alias_table) {
        return;
    }
    try {
        alias_table->records.shrink_to_fit();
    } catch (...) {
        // The room stays; nothing is lost.
    }
}

// Room for one more alias. The table grows by half when full, so that a
// start of 100,000 aliases copies it some 30 times, not 100,000, and holds
// at most a third of it unused.
static bool reserve_one_alias() {
    std::vector<alias_record*>& records = alias_table->records;
    if (records.size() < records.capacity()) {
        return true;
    }
    return reserve_aliases(records.size() / 2 + 16);
}

// Hands a new record to the host and appends it; the room was made before
// the record was.
static void register_and_append(alias_record* record) {
    tell_watcher(nullptr);
    send_request("editAliasRegister", record);
    alias_table->records.push_back(record);
    index_appended_alias(alias_table->records.data(), alias_table->records.size());
}

bool append_alias(std::string_view name, std::string_view expansion) {
    // Room first: once the host has the record, appending must not fail.
    if (!alias_table || !reserve_one_alias()) {
        return false;
    }
    alias_record* record = make_alias_record(name, expansion, alias_table->callback);
    if (!record) {
        return false;
    }
    register_and_append(record);
    return true;
}

bool append_loaded_alias(std::string_view name, std::string_view expansion) {
    if (!alias_table || !reserve_one_alias()) {
        return false;
    }
    alias_record* record = make_chunked_alias_record(alias_table->loaded, name, expansion, alias_table->callback);
    if (!record) {
        return false;
    }
    register_and_append(record);
    return true;
}

// The first record after from whose name is alias_name_equal to name, or
// null; only looked for when the index knows of a shadowed name.
static alias_record* next_of_name(std::vector<alias_record*>::const_iterator from, const char* name) {
    if (!alias_name_index_has_shadowed()) {
        return nullptr;
    }
    const std::vector<alias_record*>& records = alias_table->records;
    auto next = std::find_if(from, records.end(),
                             [name](const alias_record* record) { return alias_name_equal(record->name, name); });
    return next == records.end() ? nullptr : *next;
}

// The record is the table's.
static void take_out_record(alias_record* record) {
    tell_watcher(record);
    std::vector<alias_record*>& records = alias_table->records;
    auto it = std::find(records.begin(), records.end(), record);
    unindex_alias(record, next_of_name(it + 1, record->name));
    records.erase(it);
    release_record(record);
}

bool take_out_alias(const char* name) {
    alias_record* record = find_alias(name);
    if (!record) {
        return false;
    }
    take_out_record(record);
    return true;
}

static alias_record* table_record(const alias_record* record) {
    if (!alias_table || !record) {
        return nullptr;
    }
    std::vector<alias_record*>& records = alias_table->records;
    auto it = std::find(records.begin(), records.end(), record);
    return it == records.end() ? nullptr : *it;
}

size_t take_out_records(const alias_record* const* records, size_t count) {
    if (!alias_table || !records || count == 0) {
        return 0;
    }
    if (count == 1) {
        alias_record* record = table_record(records[0]);
        if (record) {
            take_out_record(record);
        }
        return record ? 1 : 0;
    }
    std::unordered_set<const alias_record*> leaving(records, records + count);
    std::vector<alias_record*>& table = alias_table->records;
    // The index by name is built again at the next lookup, instead of
    // mending each name's entry one by one.
    drop_alias_name_index();
    size_t taken = 0;
    auto kept = std::remove_if(table.begin(), table.end(), [&](alias_record* record) {
        if (!leaving.count(record)) {
            return false;
        }
        tell_watcher(record);
        release_record(record);
        ++taken;
        return true;
    });
    table.erase(kept, table.end());
    return taken;
}

// Appends new_name with expansion in place of old (none: just appends). The
// new record is made first, so that when memory runs out (null) the old
// alias stays.
static alias_record* append_in_place_of(alias_record* old, std::string_view new_name, std::string_view expansion) {
    if (!reserve_one_alias()) {
        return nullptr;
    }
    alias_record* replacement = make_alias_record(new_name, expansion, alias_table->callback);
    if (!replacement) {
        return nullptr;
    }
    if (old) {
        take_out_record(old);
    }
    register_and_append(replacement);
    return replacement;
}

const alias_record* append_in_place_of_record(const alias_record* old, std::string_view new_name,
                                              std::string_view expansion) {
    alias_record* record = table_record(old);
    return record ? append_in_place_of(record, new_name, expansion) : nullptr;
}

void watch_alias_table(alias_table_watcher_fn watcher) {
    table_watcher = watcher;
}

bool append_alias_in_place_of(const char* name, std::string_view new_name, std::string_view expansion) {
    if (!alias_table || !name) {
        return false;
    }
    return append_in_place_of(find_alias(name), new_name, expansion) != nullptr;
}

static void release_records(std::vector<alias_record*>& records) {
    for (alias_record* record : records) {
        free_alias_record(record);
    }
    records.clear();
}

bool put_aliases_first(const std::vector<std::pair<std::string, std::string>>& aliases) {
    if (!alias_table) {
        return false;
    }
    if (aliases.empty()) {
        return true;
    }
    // Every record and the new order are made before the host hears of
    // any, so that running out of memory changes nothing.
    std::vector<alias_record*> first;
    std::vector<alias_record*> order;
    try {
        first.reserve(aliases.size());
        order.reserve(aliases.size() + alias_table->records.size());
        for (const auto& alias : aliases) {
            alias_record* record = make_alias_record(alias.first, alias.second, alias_table->callback);
            if (!record) {
                release_records(first);
                return false;
            }
            first.push_back(record);
        }
    } catch (...) {
        release_records(first);
        return false;
    }
    // The rows of an open page change their order.
    tell_watcher(nullptr);
    for (alias_record* record : alias_table->records) {
        send_request("editAliasUnregister", record);
    }
    order.insert(order.end(), first.begin(), first.end());
    order.insert(order.end(), alias_table->records.begin(), alias_table->records.end());
    for (alias_record* record : order) {
        send_request("editAliasRegister", record);
    }
    alias_table->records.swap(order);
    // The first record of a name may have changed: built again at the next lookup.
    drop_alias_name_index();
    return true;
}

void take_out_every_alias() {
    if (!alias_table) {
        return;
    }
    for (alias_record* record : alias_table->records) {
        tell_watcher(record);
        release_record(record);
    }
    alias_table->records.clear();
    drop_alias_name_index();
}

void clear_aliases() {
    if (!alias_table) {
        return;
    }
    take_out_every_alias();
    delete alias_table;
    alias_table = nullptr;
}
