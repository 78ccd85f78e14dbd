#include "aliases/line_scan.h"

#include <cstddef>
#include <cstring>

namespace {

using scan_word = size_t;
constexpr scan_word low_bytes = ~scan_word(0) / 255;  // 0x0101...01
constexpr scan_word high_bits = low_bytes * 0x80;

// Not zero when a byte of word is below limit (at most 0x80).
constexpr scan_word bytes_below(scan_word word, unsigned limit) {
    return (word - low_bytes * limit) & ~word & high_bits;
}

constexpr bool stops_line(char c) {
    return c == '\n' || c == '\0' || c == '\x1a';
}

}  // namespace

// Skips a word at a time while no byte is below 0x1B, which holds all three
// stops; every read is within [at, end).
const char* find_line_stop(const char* at, const char* end) {
    for (;;) {
        while (static_cast<size_t>(end - at) >= 2 * sizeof(scan_word)) {
            scan_word words[2];
            std::memcpy(words, at, sizeof words);
            if (bytes_below(words[0], 0x1b) | bytes_below(words[1], 0x1b)) {
                break;
            }
            at += sizeof words;
        }
        while (static_cast<size_t>(end - at) >= sizeof(scan_word)) {
            scan_word word;
            std::memcpy(&word, at, sizeof word);
            if (bytes_below(word, 0x1b)) {
                break;
            }
            at += sizeof word;
        }
        // Byte by byte through this word only: a CR or a tab is no stop.
        const char* word_end =
            static_cast<size_t>(end - at) >= sizeof(scan_word) ? at + sizeof(scan_word) : end;
        for (; at < word_end; ++at) {
            if (stops_line(*at)) {
                return at;
            }
        }
        if (at == end) {
            return end;
        }
    }
}

const char* find_line_stop_plain(const char* at, const char* end) {
    for (; at < end; ++at) {
        if (stops_line(*at)) {
            return at;
        }
    }
    return end;
}
