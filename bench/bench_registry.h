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
};

extern bench_registry_record bench_registry;

// Empties the registry and makes room for count registrations, so that
// none allocates or touches fresh memory during a start.
void reset_bench_registry(size_t count);

int HOST_CALL serve_bench_request(const char* guid, const char* request, void* record);
