#include "prefs/natural_order.h"

#include <algorithm>
#include <cstring>

#include "host_api/host_requests.h"

static bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

sort_lead_bytes_record sort_lead_bytes() {
    sort_lead_bytes_record table;
    for (int byte = 0; byte < 256; ++byte) {
        table.lead[byte] = is_lead_byte(static_cast<unsigned char>(byte));
    }
    for (int byte = 0; byte < 256; ++byte) {
        unsigned char folded = fold_ascii_letter(static_cast<unsigned char>(byte));
        bool plain = byte != 0 && !is_digit(folded) && !table.lead[byte] && !table.lead[folded];
        table.plain_folded[byte] = plain ? folded : 0;
    }
    return table;
}

// Writes a run of digits as its key: '0', the length without leading zeros
// and the digits, of which no more than fit before stop; returns where the
// writing ended. Six bytes before stop are always there.
static char* put_digit_run(char* out, const char* stop, const char* run, size_t length) {
    while (length > 1 && *run == '0') {  // "007" is 7; "000" is 0
        ++run;
        --length;
    }
    *out++ = '0';
    if (length < 255) {
        *out++ = static_cast<char>(length);
    } else {
        *out++ = static_cast<char>(255);
        for (int shift = 24; shift >= 0; shift -= 8) {
            *out++ = static_cast<char>((length >> shift) & 0xff);
        }
    }
    size_t fits = std::min(length, static_cast<size_t>(stop - out));
    std::memcpy(out, run, fits);
    return out + fits;
}

bool append_order_key(std::string& keys, const char* text, const sort_lead_bytes_record& lead_bytes, size_t limit) {
    if (!text) {
        return false;
    }
    // A key is at most three bytes a digit ("5" is '0', 1, '5'), and a
    // long run's length takes four more: room for that, or for the limit
    // and one run's six bytes (a run's digits stop at the room's end), is
    // made once.
    size_t length = std::strlen(text);
    size_t from = keys.size();
    size_t room = std::min(limit, 3 * length) + 6;
    keys.resize(from + room);
    char* const begin = &keys[from];
    char* const stop = begin + room;
    char* out = begin;
    // Two states, as the fold and the comparison keep them: fold_name_byte
    // reads the text's bytes (A-Z fold unless the byte ends a double-byte
    // character), the comparison the folded ones.
    bool fold_trail = false;
    bool trail = false;  // the byte ends a double-byte character: never a digit
    const char* at = text;
    while (*at && static_cast<size_t>(out - begin) < limit) {
        if (!fold_trail && !trail) {
            // A run of plain bytes leaves both states as they are.
            char* const run_stop = begin + std::min(limit, room);
            unsigned char plain;
            while (out < run_stop && (plain = lead_bytes.plain_folded[static_cast<unsigned char>(*at)]) != 0) {
                *out++ = static_cast<char>(plain);
                ++at;
            }
            if (!*at || static_cast<size_t>(out - begin) >= limit) {
                break;
            }
        }
        unsigned char byte = static_cast<unsigned char>(*at);
        unsigned char folded = !fold_trail ? fold_ascii_letter(byte) : byte;
        fold_trail = !fold_trail && lead_bytes.lead[byte];
        if (!trail && is_digit(folded)) {
            const char* run = at;
            for (++at; is_digit(static_cast<unsigned char>(*at)); ++at) {
                fold_trail = !fold_trail && lead_bytes.lead[static_cast<unsigned char>(*at)];
            }
            out = put_digit_run(out, stop, run, static_cast<size_t>(at - run));
            continue;
        }
        *out++ = static_cast<char>(folded);
        trail = !trail && lead_bytes.lead[folded];
        ++at;
    }
    size_t written = static_cast<size_t>(out - begin);
    keys.resize(from + std::min(written, limit));
    return *at != '\0' || written > limit;
}

uint64_t order_key_head(std::string_view key, size_t from) {
    uint64_t head = 0;
    for (size_t i = from; i < from + 8; ++i) {
        head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return head;
}

int compare_order_keys(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (bytes != 0) {
        return bytes;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
