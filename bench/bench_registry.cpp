#include "bench/bench_registry.h"

#include <cstdint>
#include <cstring>

bench_registry_record bench_registry;

static alias_record* const removed_slot = reinterpret_cast<alias_record*>(1);

void reset_bench_registry(size_t count) {
    size_t size = 16;
    while (size < 2 * count + 32) {
        size *= 2;
    }
    bench_registry.slots.assign(size, nullptr);
    // Touched now, so that its pages are not first faulted in during a start.
    bench_registry.registered.assign(count + 16, nullptr);
    bench_registry.registered.clear();
    bench_registry.live = 0;
    bench_registry.faults = 0;
}

static size_t slot_of(const alias_record* record) {
    // The top bits of the product: its low bits follow the address's.
    auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record) >> 2);
    return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & (bench_registry.slots.size() - 1);
}

// The slot holding record; else, with for_insert, the first slot on its
// probe path that can take it; else the empty slot that ended the search.
static size_t find_slot(const alias_record* record, bool for_insert) {
    size_t mask = bench_registry.slots.size() - 1;
    size_t reusable = SIZE_MAX;
    for (size_t at = slot_of(record);; at = (at + 1) & mask) {
        alias_record* held = bench_registry.slots[at];
        if (held == record) {
            return at;
        }
        if (held == removed_slot && reusable == SIZE_MAX) {
            reusable = at;
        }
        if (!held) {
            return for_insert && reusable != SIZE_MAX ? reusable : at;
        }
    }
}

static int register_alias(alias_record* record) {
    size_t at = find_slot(record, true);
    if (bench_registry.slots[at] == record) {
        ++bench_registry.faults;
        return 0;
    }
    bench_registry.slots[at] = record;
    bench_registry.registered.push_back(record);
    ++bench_registry.live;
    return 1;
}

static int unregister_alias(alias_record* record) {
    size_t at = find_slot(record, false);
    if (bench_registry.slots[at] != record) {
        ++bench_registry.faults;
        return 0;
    }
    bench_registry.slots[at] = removed_slot;
    --bench_registry.live;
    return 1;
}

int HOST_CALL serve_bench_request(const char* guid, const char* request, void* record) {
    if (record && request && std::strcmp(request, "editAliasRegister") == 0) {
        return register_alias(static_cast<alias_record*>(record));
    }
    if (record && request && std::strcmp(request, "editAliasUnregister") == 0) {
        return unregister_alias(static_cast<alias_record*>(record));
    }
    return bench_registry.other_requests ? bench_registry.other_requests(guid, request, record) : 1;
}
