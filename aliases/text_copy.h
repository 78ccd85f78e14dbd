// The copy of the alias file's writer: a string's bytes into the chunk
// that goes to the disk. Under Wine a call of strlen and memcpy per string
// costs more than copying a whole alias (a save of 100,000 aliases is some
// 15 % slower through them), so the copy goes a word at a time. A fuzz
// target holds it, at both word widths, to strlen and memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies the bytes of text before its NUL into to, at most room of them.
// Returns how many it copied: the whole text when they fit. Words of
// size_t: 4 bytes in the DLL.
size_t copy_text_until_nul(char* to, size_t room, const char* text);

namespace text_copy_detail {

#if defined(__GNUC__) || defined(__clang__)
#define TEXT_COPY_READS_PAST_THE_END __attribute__((no_sanitize_address))
typedef uint32_t __attribute__((may_alias)) aliased_uint32;
typedef uint64_t __attribute__((may_alias)) aliased_uint64;
#else
#define TEXT_COPY_READS_PAST_THE_END
typedef uint32_t aliased_uint32;
typedef uint64_t aliased_uint64;
#endif

// The one read that may pass the text's end: the aligned word that holds
// its NUL, which never reaches into another page. Only these two lines are
// hidden from the address sanitizer; every write of the copy is checked.
TEXT_COPY_READS_PAST_THE_END inline uint32_t aligned_word_at(const char* at, uint32_t) { return *reinterpret_cast<const aliased_uint32*>(at); }
TEXT_COPY_READS_PAST_THE_END inline uint64_t aligned_word_at(const char* at, uint64_t) { return *reinterpret_cast<const aliased_uint64*>(at); }

}  // namespace text_copy_detail

// copy_text_until_nul with words of Word (uint32_t or uint64_t).
// Measuring the text first would read it twice.
template <typename Word>
size_t copy_text_until_nul_by_words(char* to, size_t room, const char* text) {
    constexpr Word low_bytes = ~Word(0) / 255;
    constexpr Word high_bits = low_bytes * 0x80;
    char* at = to;
    char* end = to + room;
    while (*text && at < end && reinterpret_cast<uintptr_t>(text) % sizeof(Word) != 0) {
        *at++ = *text++;
    }
    while (*text && reinterpret_cast<uintptr_t>(text) % sizeof(Word) == 0 &&
           static_cast<size_t>(end - at) >= sizeof(Word)) {
        Word bytes = text_copy_detail::aligned_word_at(text, Word());
        if ((bytes - low_bytes) & ~bytes & high_bits) {
            break;  // a NUL in this word
        }
        std::memcpy(at, &bytes, sizeof bytes);
        at += sizeof bytes;
        text += sizeof bytes;
    }
    while (*text && at < end) {
        *at++ = *text++;
    }
    return static_cast<size_t>(at - to);
}
