#include "aliases/alias_table.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "aliases/alias_name_hash.h"
#include "aliases/alias_name_index.h"
#include "aliases/alias_record.h"
#include "aliases/alias_record_block.h"

namespace {

// hash_alias_name of each name, in table order, in blocks of
// name_hash_block_size that are never copied.
struct name_hashes_record {
    std::vector<std::unique_ptr<uint32_t[]>> blocks;
    size_t count = 0;

    void clear() {
        std::vector<std::unique_ptr<uint32_t[]>>().swap(blocks);
        count = 0;
    }
    // May throw std::bad_alloc.
    void push_back(uint32_t hash) {
        if (count % name_hash_block_size == 0) {
            blocks.reserve(blocks.size() + 1);
            blocks.emplace_back(new uint32_t[name_hash_block_size]);
        }
        blocks.back()[count % name_hash_block_size] = hash;
        ++count;
    }
    // May throw std::bad_alloc.
    std::vector<const uint32_t*> block_list() const {
        std::vector<const uint32_t*> list;
        for (const auto& block : blocks) {
            list.push_back(block.get());
        }
        return list;
    }
};


}  // namespace

struct alias_table_record {
    std::vector<alias_record*> records;
    alias_record_chunks_record loaded;  // the records read at start, and those brought back many at once
    alias_callback_fn callback = nullptr;
    // The names of the start's read, hashed as they were read (while their
    // bytes were in the cache), for the index's first build; none once
    // anything else changed the table.
    name_hashes_record name_hashes;
    bool hashing = true;       // false once memory for name_hashes ran out
    bool ascii_leads = false;  // ascii_has_lead_bytes() at the read's first alias
    alias_table_record* next_retired = nullptr;
};

namespace {

// Exists from start to stop.
alias_table_record* alias_table = nullptr;
// Tables that a stop took out of service, the newest first, kept while the
// host may still hold one of their records.
alias_table_record* retired_tables = nullptr;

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
// (false) the table is walked.
static bool name_index_ready() {
    if (!alias_name_index_built()) {
        name_hashes_record& hashes = alias_table->name_hashes;
        std::vector<const uint32_t*> blocks;
        if (hashes.count > 0 && hashes.count == alias_count() && alias_table->ascii_leads == ascii_has_lead_bytes()) {
            try {
                blocks = hashes.block_list();
            } catch (...) {
                blocks.clear();  // the build hashes the names itself
            }
        }
        build_alias_name_index(alias_records(), alias_count(), blocks.empty() ? nullptr : blocks.data());
        hashes.clear();
    }
    return alias_name_index_built();
}

alias_record* find_alias(const char* name) {
    if (!alias_table || !name) {
        return nullptr;
    }
    return name_index_ready() ? find_indexed_alias(name) : find_alias_walking(name);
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

// Appends a record the room was made for.
static void append_record(alias_record* record) {
    alias_table->name_hashes.clear();
    alias_table->records.push_back(record);
    index_appended_alias(alias_table->records.data(), alias_table->records.size());
}

alias_record* append_alias_of_many_unless_taken(const std::string& name, std::string_view expansion, bool* taken) {
    *taken = false;
    if (!alias_table) {
        return nullptr;
    }
    alias_name_place_record where;
    if (name_index_ready()) {
        where = find_alias_name_place(name.c_str());
    } else {
        where.record = find_alias_walking(name.c_str());
    }
    *taken = where.record != nullptr;
    if (*taken || !reserve_one_alias()) {
        return nullptr;
    }
    alias_record* record = make_chunked_alias_record(alias_table->loaded, name, expansion, alias_table->callback);
    if (record) {
        alias_table->name_hashes.clear();
        alias_table->records.push_back(record);
        // Nothing changed the index since the lookup: the name goes where it found.
        index_appended_alias_at(where, alias_table->records.data(), alias_table->records.size());
    }
    return record;
}

bool append_loaded_alias(std::string_view name, std::string_view expansion) {
    if (!alias_table || !reserve_one_alias()) {
        return false;
    }
    alias_table_record& table = *alias_table;
    alias_record* record = make_chunked_alias_record(table.loaded, name, expansion, table.callback);
    if (!record) {
        return false;
    }
    table.records.push_back(record);
    index_appended_alias(table.records.data(), table.records.size());
    // Hashed now, while the name is in the cache: the index's first build
    // takes the hashes in place of the names. Without memory for them it
    // hashes the names itself.
    if (table.hashing) {
        try {
            if (table.name_hashes.count != table.records.size() - 1) {
                throw std::bad_alloc();  // something came between: the hashes would not match
            }
            if (table.name_hashes.count == 0) {
                table.ascii_leads = ascii_has_lead_bytes();
            }
            table.name_hashes.push_back(hash_alias_name(record->name, table.ascii_leads));
        } catch (...) {
            table.name_hashes.clear();
            table.hashing = false;
        }
    }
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
    alias_table->name_hashes.clear();
    std::vector<alias_record*>& records = alias_table->records;
    auto it = std::find(records.begin(), records.end(), record);
    unindex_alias(record, next_of_name(it + 1, record->name));
    records.erase(it);
}

alias_record* table_record(const alias_record* record) {
    if (!alias_table || !record) {
        return nullptr;
    }
    std::vector<alias_record*>& records = alias_table->records;
    auto it = std::find(records.begin(), records.end(), record);
    return it == records.end() ? nullptr : *it;
}

size_t take_out_records(const alias_record* const* records, size_t count, std::vector<alias_record*>& taken) {
    if (!alias_table || !records || count == 0) {
        return 0;
    }
    size_t before = taken.size();
    if (count == 1) {
        alias_record* record = table_record(records[0]);
        if (record) {
            taken.reserve(before + 1);
            take_out_record(record);
            taken.push_back(record);
        }
        return taken.size() - before;
    }
    std::unordered_set<const alias_record*> leaving(records, records + count);
    std::vector<alias_record*>& table = alias_table->records;
    taken.reserve(before + std::min(count, table.size()));
    // The index by name is built again at the next lookup, instead of
    // mending each name's entry one by one.
    drop_alias_name_index();
    alias_table->name_hashes.clear();
    auto kept = std::remove_if(table.begin(), table.end(), [&](alias_record* record) {
        if (!leaving.count(record)) {
            return false;
        }
        taken.push_back(record);
        return true;
    });
    table.erase(kept, table.end());
    return taken.size() - before;
}

alias_record* append_in_place_of(alias_record* old, std::string_view new_name, std::string_view expansion) {
    if (!alias_table || !reserve_one_alias()) {
        return nullptr;
    }
    alias_record* replacement = make_alias_record(new_name, expansion, alias_table->callback);
    if (!replacement) {
        return nullptr;
    }
    if (old) {
        take_out_record(old);
    }
    append_record(replacement);
    return replacement;
}

static void release_records(std::vector<alias_record*>& records) {
    for (alias_record* record : records) {
        free_alias_record(record);
    }
    records.clear();
}

bool put_aliases_first(const std::vector<std::pair<std::string, std::string>>& aliases,
                       std::vector<alias_record*>& first) {
    if (!alias_table) {
        return false;
    }
    if (aliases.empty()) {
        return true;
    }
    // Every record and the new order are made first, so that running out of
    // memory changes nothing.
    std::vector<alias_record*> made;
    std::vector<alias_record*> order;
    try {
        made.reserve(aliases.size());
        order.reserve(aliases.size() + alias_table->records.size());
        first.reserve(first.size() + aliases.size());
        for (const auto& alias : aliases) {
            alias_record* record = make_alias_record(alias.first, alias.second, alias_table->callback);
            if (!record) {
                release_records(made);
                return false;
            }
            made.push_back(record);
        }
    } catch (...) {
        release_records(made);
        return false;
    }
    order.insert(order.end(), made.begin(), made.end());
    order.insert(order.end(), alias_table->records.begin(), alias_table->records.end());
    alias_table->records.swap(order);
    first.insert(first.end(), made.begin(), made.end());
    // The first record of a name may have changed: built again at the next lookup.
    drop_alias_name_index();
    alias_table->name_hashes.clear();
    return true;
}

void take_out_every_alias(std::vector<alias_record*>& taken) {
    if (!alias_table) {
        return;
    }
    if (taken.empty()) {
        taken.swap(alias_table->records);
    } else {
        taken.insert(taken.end(), alias_table->records.begin(), alias_table->records.end());
        alias_table->records.clear();
    }
    drop_alias_name_index();
    alias_table->name_hashes.clear();
    alias_table->hashing = true;
}

alias_table_record* alias_table_in_service() {
    return alias_table;
}

void release_taken_aliases(alias_table_record* table, const std::vector<alias_record*>& taken) {
    if (!table) {
        return;
    }
    for (alias_record* record : taken) {
        release_alias_record(table->loaded, record);
    }
}

void retire_alias_table() {
    if (!alias_table) {
        return;
    }
    // The index names the old records: the next table builds its own.
    drop_alias_name_index();
    alias_table->next_retired = retired_tables;
    retired_tables = alias_table;
    alias_table = nullptr;
}

void destroy_retired_alias_tables() {
    while (alias_table_record* table = retired_tables) {
        retired_tables = table->next_retired;
        release_taken_aliases(table, table->records);
        delete table;
    }
}
