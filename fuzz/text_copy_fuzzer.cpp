// The word-at-a-time copy of the alias file's writer against its plain
// version: for any text, at any alignment, into any room, both copy the
// same bytes and say so. The room is a block of its own size, so a write
// past it is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "aliases/text_copy.h"
#include "fuzz/fuzz_support.h"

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

    std::vector<char> fast(room), plain(room);
    size_t fast_copied = copy_text_until_nul(fast.data(), room, text);
    size_t plain_copied = copy_text_until_nul_plain(plain.data(), room, text);
    fuzz_check(fast_copied == plain_copied, "both copy as many bytes");
    fuzz_check(fast_copied == std::min(room, std::strlen(text)), "as many as fit of the text");
    fuzz_check(fast_copied == 0 || std::memcmp(fast.data(), plain.data(), fast_copied) == 0, "the same bytes");
    return 0;
}
