/*
 * Chains two request handlers; the fallback is set before the load starts.
 */
#include "bench/windows/bench_host.h"

#include "bench/bench_registry.h"
#include "host/stand_in_host.h"

int send_bench_load(const char* data_directory) {
    bench_registry.other_requests = &serve_request;
    return send_load(data_directory, &serve_bench_request);
}
