#include "aliases/hex_number.h"

std::string hex_text(uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    char text[16];
    size_t at = sizeof text;
    do {
        text[--at] = digits[value % 16];
        value /= 16;
    } while (value != 0);
    return std::string(text + at, sizeof text - at);
}

bool parse_hex(std::string_view text, uint64_t* value) {
    if (text.empty() || text.size() > 16) {
        return false;
    }
    uint64_t number = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number = number * 16 + static_cast<uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            number = number * 16 + static_cast<uint64_t>(c - 'a' + 10);
        } else {
            return false;
        }
    }
    *value = number;
    return true;
}
