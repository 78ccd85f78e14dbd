/*
 * Picks the fixed-width type as wide as size_t, because the aligned reads are overloaded for those
 * two.
 */
#include "aliases/text_copy.h"

#include <type_traits>

size_t copy_text_until_nul(char* to, size_t room, const char* text) {
    return copy_text_until_nul_by_words<std::conditional_t<sizeof(size_t) == 8, uint64_t, uint32_t>>(to, room, text);
}
