#include "aliases/alias_record.h"

#include <cstdlib>
#include <cstring>

#include "plugin/host_requests.h"

bool alias_name_equal(const char* a, const char* b) {
    return ascii_equal_ignoring_case(a, b);
}

alias_record* make_alias_record(const char* prefix, std::string_view name,
                                std::string_view expansion, alias_callback_fn callback) {
    size_t prefix_size = std::strlen(prefix);
    size_t name_size = prefix_size + name.size() + 1;
    size_t size = sizeof(alias_record) + name_size + expansion.size() + 1;
    if (name.size() > size || expansion.size() > size) {
        return nullptr;  // the sum wrapped around
    }
    // The strings follow the record in its own block, so an alias costs one
    // allocation and releasing the record releases its strings.
    auto* block = static_cast<char*>(std::malloc(size));
    if (!block) {
        return nullptr;
    }
    auto* record = reinterpret_cast<alias_record*>(block);
    std::memset(record, 0, sizeof *record);
    record->name = block + sizeof(alias_record);
    std::memcpy(record->name, prefix, prefix_size);
    std::memcpy(record->name + prefix_size, name.data(), name.size());
    record->name[name_size - 1] = '\0';
    record->expansion = record->name + name_size;
    std::memcpy(record->expansion, expansion.data(), expansion.size());
    record->expansion[expansion.size()] = '\0';
    record->callback = callback;
    return record;
}

void free_alias_record(alias_record* record) {
    std::free(record);
}
