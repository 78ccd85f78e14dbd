// The host's side of the benchmarks: the registry of the aliases the
// plug-in registers, the stand-in hosts' own hashed registry sized before the
// start, as a real host's would be. Requests other than "editAliasRegister"
// and "editAliasUnregister" go to other_requests (answered 1 without it).
#pragma once

#include <cstddef>
#include <vector>

#include "host/command_registry.h"
#include "host_api/host_interface.h"

struct bench_registry_record {
    record_set held;                        // registered now
    std::vector<alias_record*> registered;  // in order of registration, since the last reset
    size_t live = 0;
    size_t faults = 0;  // a record registered twice, or unregistered unknown
    host_callback_fn other_requests = nullptr;
    // With a clock: when the first registration and the one that made
    // marked_count registered, and when the first unregistration and the
    // one that left marked_left came, since the last reset. A start that
    // registers its aliases in one burst shows the registry as it calls it
    // between them, without a timer around each call.
    double (*clock)() = nullptr;
    size_t marked_count = 0;
    size_t marked_left = 0;
    double first_registered = 0;
    double marked_registered = 0;
    double first_unregistered = 0;
    double marked_unregistered = 0;
};

extern bench_registry_record bench_registry;

// Empties the registry and makes room for count registrations, so that
// none allocates or touches fresh memory during a start; marked is the
// marked_count (0: none).
void reset_bench_registry(size_t count, size_t marked = 0);

int HOST_CALL serve_bench_request(const char* guid, const char* request, void* record);
