/*
 * Answers the plug-in's register and unregister requests as a host would, and notes when bursts of
 * them begin and reach a mark. A reset comes before each measured start; the handlers then keep
 * the set, the live count and the times in step. A record the set refuses counts as a fault, is
 * answered 0 and changes nothing else.
 */
#include "bench/bench_registry.h"

#include <cstring>

bench_registry_record bench_registry;

// Leaves marked_left, clock and other_requests as the caller set them.
void reset_bench_registry(size_t count, size_t marked) {
    bench_registry.marked_count = marked;
    bench_registry.first_registered = bench_registry.marked_registered = 0;
    bench_registry.first_unregistered = bench_registry.marked_unregistered = 0;
    bench_registry.held.reset(count);
    // Touched now, so that its pages are not first faulted in during a start.
    bench_registry.registered.assign(count + 16, nullptr);
    // Clearing keeps the capacity, so the next count + 16 registrations reuse the touched pages.
    bench_registry.registered.clear();
    bench_registry.live = 0;
    bench_registry.faults = 0;
}

static int register_alias(alias_record* record) {
    if (!bench_registry.held.add(record)) {
        ++bench_registry.faults;
        return 0;
    }
    bench_registry.registered.push_back(record);
    ++bench_registry.live;
    if (bench_registry.clock) {
        if (bench_registry.registered.size() == 1) {
            bench_registry.first_registered = bench_registry.clock();
        }
        // With marked_count 0 this never holds, as the list already has an entry here.
        if (bench_registry.registered.size() == bench_registry.marked_count) {
            bench_registry.marked_registered = bench_registry.clock();
        }
    }
    return 1;
}

static int unregister_alias(alias_record* record) {
    if (!bench_registry.held.remove(record)) {
        ++bench_registry.faults;
        return 0;
    }
    --bench_registry.live;
    if (bench_registry.clock) {
        if (bench_registry.first_unregistered == 0) {
            bench_registry.first_unregistered = bench_registry.clock();
        }
        // The time is taken once, on the way down: with 5 live and marked_left 2, the third
        // unregistration sets it.
        if (bench_registry.live == bench_registry.marked_left && bench_registry.marked_unregistered == 0) {
            bench_registry.marked_unregistered = bench_registry.clock();
        }
    }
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
