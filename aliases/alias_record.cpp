#include "aliases/alias_record.h"

#include <cstdlib>
#include <cstring>

#include "aliases/alias_record_block.h"
#include "host_api/host_requests.h"

bool alias_name_equal(const char* a, const char* b) {
    return ascii_equal_ignoring_case(a, b);
}

size_t alias_record_text_bytes(std::string_view name, std::string_view expansion) {
    return name.size() + 1 + expansion.size() + 1;
}

alias_record* make_alias_record(std::string_view name, std::string_view expansion,
                                alias_callback_fn callback) {
    size_t name_size = name.size() + 1;
    size_t text_size = name_size + expansion.size() + 1;
    size_t size = sizeof(alias_record) + text_size;
    if (name.size() > size || expansion.size() > size || text_size > size) {
        return nullptr;  // the sum wrapped around
    }
    char* text = nullptr;
    auto* record = reinterpret_cast<alias_record*>(take_shared_record_room(text_size, &text));
    if (!record) {
        // The strings follow the record in its own block, so an alias costs
        // one allocation and releasing the record releases its strings.
        auto* block = static_cast<char*>(std::malloc(size));
        if (!block) {
            return nullptr;
        }
        record = reinterpret_cast<alias_record*>(block);
        text = block + sizeof(alias_record);
    }
    *record = alias_record{};
    record->name = text;
    // An empty string_view may hold no address at all: no copy for it.
    if (!name.empty()) {
        std::memcpy(record->name, name.data(), name.size());
    }
    record->name[name_size - 1] = '\0';
    record->expansion = record->name + name_size;
    if (!expansion.empty()) {
        std::memcpy(record->expansion, expansion.data(), expansion.size());
    }
    record->expansion[expansion.size()] = '\0';
    record->callback = callback;
    return record;
}

void free_alias_record(alias_record* record) {
    if (!record || release_shared_record(record)) {
        return;
    }
    std::free(record);
}
