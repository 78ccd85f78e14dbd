#include "aliases/text_copy.h"

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) || defined(__clang__)
#define TEXT_COPY_WHOLE_WORDS __attribute__((no_sanitize_address))
typedef size_t __attribute__((may_alias)) text_word;
#else
#define TEXT_COPY_WHOLE_WORDS
typedef size_t text_word;
#endif

// Measuring each string first would read it twice. The word that holds the
// NUL may reach past the string's end; it is read at an aligned address, so
// it never touches another page (the sanitizer is told so).
TEXT_COPY_WHOLE_WORDS size_t copy_text_until_nul(char* to, size_t room, const char* text) {
    constexpr text_word low_bytes = ~text_word(0) / 255;
    constexpr text_word high_bits = low_bytes * 0x80;
    char* at = to;
    char* end = to + room;
    while (*text && at < end && reinterpret_cast<uintptr_t>(text) % sizeof(text_word) != 0) {
        *at++ = *text++;
    }
    while (*text && reinterpret_cast<uintptr_t>(text) % sizeof(text_word) == 0 &&
           static_cast<size_t>(end - at) >= sizeof(text_word)) {
        text_word bytes = *reinterpret_cast<const text_word*>(text);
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

size_t copy_text_until_nul_plain(char* to, size_t room, const char* text) {
    size_t size = std::strlen(text);
    if (size > room) {
        size = room;
    }
    if (size > 0) {  // no room may come without an address
        std::memcpy(to, text, size);
    }
    return size;
}
