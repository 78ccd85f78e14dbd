/*
 * Lays out an alias as a record pointing at its two NUL-terminated strings: make_alias_record
 * allocates one block for all three, and fill_alias_record writes them, as it also does for
 * records in a chunk.
 */
#include "aliases/alias_record.h"

#include <cstdlib>
#include <cstring>

#include "host_api/host_requests.h"

bool alias_name_equal(const char* a, const char* b) {
    return ascii_equal_ignoring_case(a, b);
}

// The caller provides name.size() + expansion.size() + 2 bytes at text.
void fill_alias_record(alias_record* record, char* text, std::string_view name, std::string_view expansion,
                       alias_callback_fn callback) {
    *record = alias_record{};
    record->name = text;
    // An empty string_view may hold no address at all: no copy for it.
    if (!name.empty()) {
        std::memcpy(record->name, name.data(), name.size());
    }
    record->name[name.size()] = '\0';
    // The name must come first: poison_released takes expansion - name as its length with the NUL.
    record->expansion = record->name + name.size() + 1;
    if (!expansion.empty()) {
        std::memcpy(record->expansion, expansion.data(), expansion.size());
    }
    record->expansion[expansion.size()] = '\0';
    record->callback = callback;
}

alias_record* make_alias_record(std::string_view name, std::string_view expansion,
                                alias_callback_fn callback) {
    // For /hi and /say hello: 3 + 1 + 10 + 1 = 15 bytes.
    size_t text_size = name.size() + 1 + expansion.size() + 1;
    size_t size = sizeof(alias_record) + text_size;
    if (name.size() > size || expansion.size() > size || text_size > size) {
        return nullptr;  // the sum wrapped around
    }
    auto* block = static_cast<char*>(std::malloc(size));
    if (!block) {
        return nullptr;
    }
    auto* record = reinterpret_cast<alias_record*>(block);
    fill_alias_record(record, block + sizeof(alias_record), name, expansion, callback);
    return record;
}

void free_alias_record(alias_record* record) {
    std::free(record);
}

// Relies on make_alias_record leaving no gap before the name; with one, release_alias_record would
// lower live instead of freeing the block.
bool record_has_own_block(const alias_record* record) {
    return record->name == reinterpret_cast<const char*>(record + 1);
}
