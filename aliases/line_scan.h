// The line scanner of the alias file's reader: where a line's text stops.
// A start with 100,000 aliases spends most of its parsing here, so the
// scanner goes a word at a time (a byte at a time makes the start about a
// third slower under Wine). A fuzz target holds it, at both word widths, to
// a plain loop a byte at a time.
#pragma once

#include <cstddef>
#include <cstring>

// The first line feed, NUL or 0x1A in [at, end), or end. Words of size_t:
// 4 bytes in the DLL.
const char* find_line_stop(const char* at, const char* end);

namespace line_scan_detail {

template <typename Word>
constexpr Word low_bytes = ~Word(0) / 255;  // 0x0101...01

// Not zero when a byte of word is below limit (at most 0x80).
template <typename Word>
constexpr Word bytes_below(Word word, unsigned limit) {
    return (word - low_bytes<Word> * limit) & ~word & (low_bytes<Word> * 0x80);
}

constexpr bool stops_line(char c) {
    return c == '\n' || c == '\0' || c == '\x1a';
}

}  // namespace line_scan_detail

// find_line_stop with words of Word. Skips a word at a time while no byte
// is below 0x1B, which holds all three stops; every read is within
// [at, end).
template <typename Word>
const char* find_line_stop_by_words(const char* at, const char* end) {
    using namespace line_scan_detail;
    for (;;) {
        while (static_cast<size_t>(end - at) >= 2 * sizeof(Word)) {
            Word words[2];
            std::memcpy(words, at, sizeof words);
            if (bytes_below(words[0], 0x1b) | bytes_below(words[1], 0x1b)) {
                break;
            }
            at += sizeof words;
        }
        while (static_cast<size_t>(end - at) >= sizeof(Word)) {
            Word word;
            std::memcpy(&word, at, sizeof word);
            if (bytes_below(word, 0x1b)) {
                break;
            }
            at += sizeof word;
        }
        // Byte by byte through this word only: a CR or a tab is no stop.
        const char* word_end = static_cast<size_t>(end - at) >= sizeof(Word) ? at + sizeof(Word) : end;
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
