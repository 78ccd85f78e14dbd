#include "host_api/host_requests.h"

const char plugin_guid_text[] = "7A1E5C02-94D8-4b3f-A6E1-5D20C8F47B19";

host_callback_fn host_callback = nullptr;

int send_request(const char* request, void* record) {
    if (!host_callback) {
        return 0;
    }
    return host_callback(plugin_guid_text, request, record);
}

static char fold_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ascii_equal_ignoring_case(const char* a, const char* b) {
    if (!a || !b) {
        return false;
    }
    for (; *a && *b; ++a, ++b) {
        if (fold_ascii(*a) != fold_ascii(*b)) {
            return false;
        }
    }
    return *a == *b;
}
