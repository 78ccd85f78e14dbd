// The word-at-a-time copy of the alias file's writer against strlen and
// memcpy, with words of 4 bytes (as the DLL ships) and of 8: for any text,
// at any alignment, into any room, all copy the same bytes and say so. The
// room is a block of its own size and the copy's writes are checked by the
// address sanitizer, so a write past the room is caught; only the word
// read that may pass the text's end is hidden from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "aliases/text_copy.h"
#include "fuzz/fuzz_support.h"

static size_t copy_text_until_nul_plain(char* to, size_t room, const char* text) {
    size_t size = std::min(room, std::strlen(text));
    if (size > 0) {  // no room may come without an address
        std::memcpy(to, text, size);
    }
    return size;
}

template <typename copy_fn>
static void check_copy(copy_fn copy, size_t room, const char* text, const char* what) {
    std::vector<char> copied(room), plain(room);
    size_t count = copy(copied.data(), room, text);
    size_t plain_count = copy_text_until_nul_plain(plain.data(), room, text);
    fuzz_check(count == plain_count, what);
    fuzz_check(count == 0 || std::memcmp(copied.data(), plain.data(), count) == 0, what);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t room = data[0];
    size_t alignment = data[1] % 8;
    // The text from the third byte, ended at its first NUL or by one of ours.
    std::vector<char> block(alignment + size - 2 + 1, '\0');
    std::memcpy(block.data() + alignment, data + 2, size - 2);
    const char* text = block.data() + alignment;

    check_copy(&copy_text_until_nul_by_words<uint32_t>, room, text, "4-byte words copy the same bytes");
    check_copy(&copy_text_until_nul_by_words<uint64_t>, room, text, "8-byte words copy the same bytes");
    check_copy(&copy_text_until_nul, room, text, "the build's words copy the same bytes");
    return 0;
}
