// The word-at-a-time line scanner against a plain loop a byte at a time,
// on any bytes, with words of 4 bytes (as the DLL ships) and of 8: from
// every line's start all stop at the same byte. The bytes sit in a block
// of their own size, so a read past the end is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "aliases/line_scan.h"
#include "fuzz/fuzz_support.h"

static const char* find_line_stop_plain(const char* at, const char* end) {
    for (; at < end; ++at) {
        if (*at == '\n' || *at == '\0' || *at == '\x1a') {
            return at;
        }
    }
    return end;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> bytes(data, data + size);
    const char* end = bytes.data() + bytes.size();
    const char* at = bytes.data();
    while (at < end) {
        const char* stop = find_line_stop_plain(at, end);
        fuzz_check(find_line_stop_by_words<uint32_t>(at, end) == stop, "4-byte words stop at the same byte");
        fuzz_check(find_line_stop_by_words<uint64_t>(at, end) == stop, "8-byte words stop at the same byte");
        fuzz_check(find_line_stop(at, end) == stop, "the build's words stop at the same byte");
        at = stop + 1;
    }
    return 0;
}
