#include "bench/windows/bench_host.h"

#include <string>

#include "bench/bench_registry.h"
#include "host/stand_in_host.h"

int send_bench_load(const char* data_directory) {
    bench_registry.other_requests = &serve_request;
    stand_in_host.data_directory = data_directory;
    stand_in_host.load_record.assign(
        offsetof(plugin_info_record, plugin_description) + host_description_room, 0xCC);
    plugin_info_record* record = host_load_record();
    record->data_directory = stand_in_host.data_directory.c_str();
    record->second_string = stand_in_host.second_string.c_str();
    record->third_string = stand_in_host.third_string.c_str();
    record->host_callback = &serve_bench_request;
    return send_event("load", record);
}
