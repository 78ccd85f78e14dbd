#include "prefs/natural_order.h"

#include "host_api/host_requests.h"

namespace {

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

size_t digits_end(std::string_view text, size_t at) {
    while (at < text.size() && is_digit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// Leading zeros say nothing of a number's size; one digit is kept.
size_t skip_zeros(std::string_view text, size_t at, size_t end) {
    while (at + 1 < end && text[at] == '0') {
        ++at;
    }
    return at;
}

}  // namespace

void append_sort_key(std::string& keys, const char* text) {
    name_fold_record fold;
    for (; text && *text; ++text) {
        keys.push_back(static_cast<char>(fold_name_byte(fold, static_cast<unsigned char>(*text))));
    }
}

sort_head_record sort_head(std::string_view key) {
    sort_head_record head;
    head.plain = true;
    for (size_t i = 0; i < sort_head_size; ++i) {
        unsigned char byte = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        if (is_digit(byte) || byte >= 0x80) {
            head.plain = false;
        }
        head.bytes = (head.bytes << 8) | byte;
    }
    return head;
}

int compare_sort_heads(const sort_head_record& a, const sort_head_record& b) {
    if (!a.plain || !b.plain || a.bytes == b.bytes) {
        return 0;
    }
    return a.bytes < b.bytes ? -1 : 1;
}

sort_lead_bytes_record sort_lead_bytes() {
    sort_lead_bytes_record table;
    for (int byte = 0; byte < 256; ++byte) {
        table.lead[byte] = is_lead_byte(static_cast<unsigned char>(byte));
    }
    return table;
}

int compare_sort_keys(std::string_view a, std::string_view b, const sort_lead_bytes_record& lead_bytes) {
    size_t i = 0, j = 0;
    // Up to the first difference both keys are the same bytes, so one state
    // says where a double-byte character's second byte comes.
    bool trail = false;
    while (i < a.size() && j < b.size()) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[j]);
        if (!trail && is_digit(x) && is_digit(y)) {
            size_t a_end = digits_end(a, i), b_end = digits_end(b, j);
            size_t a_from = skip_zeros(a, i, a_end), b_from = skip_zeros(b, j, b_end);
            size_t a_length = a_end - a_from, b_length = b_end - b_from;
            if (a_length != b_length) {
                return a_length < b_length ? -1 : 1;
            }
            int digits = a.substr(a_from, a_length).compare(b.substr(b_from, b_length));
            if (digits != 0) {
                return digits;
            }
            i = a_end;
            j = b_end;
            continue;
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        trail = !trail && lead_bytes.lead[x];
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}
