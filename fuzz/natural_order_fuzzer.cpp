// The page's order keys against the plain comparison of the texts they are
// made from (folded, digit runs read as numbers, double-byte characters
// whole), for any two texts and any set of lead bytes (those below 0x80 and
// digits too, which no code page has): the same order for every pair, the
// keys' inline fold the same as fold_name_byte's, a key's first 24 bytes
// never saying otherwise than the whole key, and a key cut at a limit the
// whole key's first bytes, cut when and only when the whole is longer.
//
// Input: 32 bytes, one bit a byte value: whether it begins a double-byte
// character; a byte, the limit; then the two texts, each ended by a NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host_api/host_requests.h"
#include "prefs/natural_order.h"

namespace {

uint8_t lead_bits[32];

bool fuzzed_lead_byte(unsigned char byte) {
    return (lead_bits[byte / 8] >> (byte % 8)) & 1;
}

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

std::string folded(const std::string& text) {
    std::string key;
    name_fold_record fold;
    for (unsigned char byte : text) {
        key.push_back(static_cast<char>(fold_name_byte(fold, byte)));
    }
    return key;
}

size_t digits_end(std::string_view text, size_t at) {
    while (at < text.size() && is_digit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

size_t skip_zeros(std::string_view text, size_t at, size_t end) {
    while (at + 1 < end && text[at] == '0') {
        ++at;
    }
    return at;
}

// The order walked byte by byte on the folded texts, as the page once sorted.
int compare_texts_plain(std::string_view a, std::string_view b, const sort_lead_bytes_record& lead_bytes) {
    size_t i = 0, j = 0;
    bool trail = false;  // both texts are the same bytes up to here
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

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof lead_bits + 1) {
        return 0;
    }
    for (size_t i = 0; i < sizeof lead_bits; ++i) {
        lead_bits[i] = data[i];
    }
    set_lead_bytes(&fuzzed_lead_byte);
    const size_t limit = data[sizeof lead_bits];
    std::string texts[2];
    size_t at = sizeof lead_bits + 1;
    for (std::string& text : texts) {
        while (at < size && data[at] != 0) {
            text.push_back(static_cast<char>(data[at++]));
        }
        ++at;
    }
    const sort_lead_bytes_record lead_bytes = sort_lead_bytes();
    std::string keys[2];
    for (int i = 0; i < 2; ++i) {
        append_order_key(keys[i], texts[i].c_str(), lead_bytes);
    }
    int plain = sign(compare_texts_plain(folded(texts[0]), folded(texts[1]), lead_bytes));
    fuzz_check(sign(compare_order_keys(keys[0], keys[1])) == plain, "the keys keep the order of the texts");
    fuzz_check(sign(compare_order_keys(keys[1], keys[0])) == -plain, "and the other way round");
    bool before_agree = true;  // the heads before this one are the same
    for (size_t from : {0, 8, 16}) {
        uint64_t heads[2] = {order_key_head(keys[0], from), order_key_head(keys[1], from)};
        fuzz_check(!before_agree || heads[0] == heads[1] || (heads[0] < heads[1]) == (plain < 0),
                   "the first bytes agree with the keys");
        before_agree = before_agree && heads[0] == heads[1];
    }
    for (int i = 0; i < 2; ++i) {
        std::string kept;
        bool cut = append_order_key(kept, texts[i].c_str(), lead_bytes, limit);
        fuzz_check(kept == keys[i].substr(0, limit), "a key cut at its limit is the whole key's beginning");
        fuzz_check(cut == (keys[i].size() > limit), "a key is cut when the whole is longer");
    }
    set_lead_bytes(nullptr);
    return 0;
}
