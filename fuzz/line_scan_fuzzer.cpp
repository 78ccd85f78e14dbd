// The word-at-a-time line scanner against its plain version, on any bytes:
// from every line's start both stop at the same byte. The bytes sit in a
// block of their own size, so a read past the end is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "aliases/line_scan.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> bytes(data, data + size);
    const char* end = bytes.data() + bytes.size();
    const char* at = bytes.data();
    while (at < end) {
        const char* stop = find_line_stop(at, end);
        fuzz_check(stop == find_line_stop_plain(at, end), "both scanners stop at the same byte");
        at = stop + 1;
    }
    return 0;
}
