#include "host_api/whole_characters.h"

#include <cstdio>

#include "host_api/host_requests.h"

bool ends_in_lone_lead_byte(const std::string& text) {
    bool lone = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (is_lead_byte(static_cast<unsigned char>(text[at]))) {
            lone = at + 1 == text.size();
            ++at;  // its second byte, whatever it is
        }
    }
    return lone;
}

// No double-byte code page of Windows has a second byte below 0x40: a lead
// byte before a space, a tab or a digit begins no character.
static bool can_end_a_character(unsigned char byte) {
    return byte >= 0x40;
}

std::string whole_characters_text(const std::string& text) {
    std::string shown;
    for (size_t at = 0; at < text.size(); ++at) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (!is_lead_byte(byte)) {
            shown += static_cast<char>(byte);
        } else if (at + 1 < text.size() && can_end_a_character(static_cast<unsigned char>(text[at + 1]))) {
            shown.append(text, at, 2);
            ++at;
        } else {
            char written[8];
            std::snprintf(written, sizeof written, "<0x%02X>", byte);
            shown += written;
        }
    }
    return shown;
}
