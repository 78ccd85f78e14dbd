#include "aliases/alias_table.h"

#include <algorithm>
#include <new>
#include <vector>

#include "aliases/alias_name_index.h"
#include "aliases/alias_record.h"
#include "host_api/host_requests.h"

namespace {

struct alias_table_record {
    std::vector<alias_record*> records;
    alias_callback_fn callback = nullptr;
};

// Exists from start to stop.
alias_table_record* alias_table = nullptr;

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

// The index is built at the first lookup, not at the start, so that a
// start pays nothing for it; without memory for it the table is walked.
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

// Room for one more alias. The start reserves the table's exact size; an
// add past it grows the table by an eighth, not by one, so that every add
// after a start does not copy the whole table.
static bool reserve_one_alias() {
    std::vector<alias_record*>& records = alias_table->records;
    if (records.size() < records.capacity()) {
        return true;
    }
    return reserve_aliases(records.size() / 8 + 1);
}

// Hands a new record to the host and appends it; the room was made before
// the record was.
static void register_and_append(alias_record* record) {
    send_request("editAliasRegister", record);
    alias_table->records.push_back(record);
    index_appended_alias(record);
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

bool take_out_alias(const char* name) {
    alias_record* record = find_alias(name);
    if (!record) {
        return false;
    }
    std::vector<alias_record*>& records = alias_table->records;
    auto it = std::find(records.begin(), records.end(), record);
    unindex_alias(record, next_of_name(it + 1, record->name));
    send_request("editAliasUnregister", record);
    records.erase(it);
    free_alias_record(record);
    return true;
}

bool append_alias_in_place_of(const char* name, std::string_view new_name, std::string_view expansion) {
    if (!alias_table || !name) {
        return false;
    }
    if (!reserve_one_alias()) {
        return false;
    }
    alias_record* record = make_alias_record(new_name, expansion, alias_table->callback);
    if (!record) {
        return false;
    }
    take_out_alias(name);
    register_and_append(record);
    return true;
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
        send_request("editAliasUnregister", record);
        free_alias_record(record);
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
