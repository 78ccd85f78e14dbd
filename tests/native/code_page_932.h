// The lead bytes of code page 932 (Japanese) for the native tests, which
// have no Windows to ask: 0x81-0x9F and 0xE0-0xFC.
#pragma once

#include "host_api/host_requests.h"

inline bool code_page_932_lead_byte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

// While it lives, the host's texts are in code page 932; afterwards every
// byte is a character of its own again, even when a check failed.
struct code_page_932_record {
    code_page_932_record() { set_lead_bytes(&code_page_932_lead_byte); }
    ~code_page_932_record() { set_lead_bytes(nullptr); }
    code_page_932_record(const code_page_932_record&) = delete;
    code_page_932_record& operator=(const code_page_932_record&) = delete;
};
