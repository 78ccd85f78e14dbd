/*
 * Walks a text in steps of one or two bytes to find a lead byte cut off at its end, and spells
 * that byte out in hex.
 */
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

std::string whole_characters_text(const std::string& text) {
    if (!ends_in_lone_lead_byte(text)) {
        return text;
    }
    char byte[8];
    // Six characters and the terminator fit in the eight bytes.
    std::snprintf(byte, sizeof byte, "<0x%02X>", static_cast<unsigned char>(text.back()));
    return text.substr(0, text.size() - 1) + byte;
}
