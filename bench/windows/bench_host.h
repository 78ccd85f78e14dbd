// The host the benchmark drives the real aliases.dll with: the stand-in
// host serves every request except the per-alias registry, which the
// benchmark's registry keeps. The stand-in host records every request with
// copies of its strings and keeps its registry in a vector searched from the
// front; those costs are its own, not the plug-in's, and would swamp the
// figures at 100,000 aliases.
#pragma once

// "load" with data_directory and the benchmark's registry as host_callback.
int send_bench_load(const char* data_directory);
