// The storable check, one pass of the reader's word-at-a-time scanner,
// against its plain version (the text's length to its first NUL, its last
// byte, a search for the two bytes a line cannot hold), on any bytes, at
// any alignment. The bytes sit in a block of their own size, so a read past
// the end is caught.
//
// Input: one byte, the text's offset in its block (0 to 7), then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "aliases/alias_file_format.h"
#include "fuzz/fuzz_support.h"

static bool alias_text_storable_plain(std::string_view text) {
    size_t size = 0;
    while (size < text.size() && text[size] != '\0') {
        ++size;
    }
    if (size > 0 && text[size - 1] == '\r') {
        return false;
    }
    for (size_t at = 0; at < size; ++at) {
        if (text[at] == '\n' || text[at] == '\x1a') {
            return false;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    size_t offset = data[0] % 8;
    std::vector<char> block(offset + size - 1);
    if (size > 1) {  // an empty block may have no address
        std::memcpy(block.data() + offset, data + 1, size - 1);
    }
    std::string_view text(block.data() + offset, size - 1);
    fuzz_check(alias_text_storable(text) == alias_text_storable_plain(text), "the one pass agrees with the plain check");
    return 0;
}
