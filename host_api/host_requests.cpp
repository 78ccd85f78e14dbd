/*
 * Carries requests to the host under the plug-in's GUID and folds names for comparison. Two pieces
 * of shared state start empty: without host_callback a request answers 0, and until set_lead_bytes
 * fills the table no byte counts as a lead byte.
 */
#include "host_api/host_requests.h"

const char plugin_guid_text[] = "7A1E5C02-94D8-4b3f-A6E1-5D20C8F47B19";

host_callback_fn host_callback = nullptr;

int send_request(const char* request, void* record) {
    return send_request_through(host_callback, request, record);
}

int send_request_through(host_callback_fn via, const char* request, void* record) {
    if (!via) {
        return 0;
    }
    return via(plugin_guid_text, request, record);
}

static bool lead_bytes[256] = {};

void set_lead_bytes(bool (*is_lead)(unsigned char byte)) {
    for (int byte = 0; byte < 256; ++byte) {
        lead_bytes[byte] = is_lead && is_lead(static_cast<unsigned char>(byte));
    }
}

bool is_lead_byte(unsigned char byte) {
    return lead_bytes[byte];
}

unsigned char fold_name_byte(name_fold_record& fold, unsigned char byte) {
    // With 0x81 as a lead byte, the bytes 0x81 'A' 'A' fold to 0x81 'A' 'a': the first 'A' is a
    // second byte and stays.
    if (fold.trail_next) {
        fold.trail_next = false;
        return byte;
    }
    fold.trail_next = lead_bytes[byte];
    return fold_ascii_letter(byte);
}

bool ascii_equal_ignoring_case(const char* a, const char* b) {
    if (!a || !b) {
        return false;
    }
    name_fold_record fold_a, fold_b;
    for (; *a && *b; ++a, ++b) {
        if (fold_name_byte(fold_a, static_cast<unsigned char>(*a)) !=
            fold_name_byte(fold_b, static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    // At least one string has ended here, so "ab" against "abc" compares 0 with 'c' and fails.
    return *a == *b;
}
