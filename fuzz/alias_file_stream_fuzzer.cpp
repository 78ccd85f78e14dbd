// The alias file's reader as the bytes come against the reader of the
// whole text, on any bytes cut into reads of any sizes: the same pairs in
// the same order, the same byte-order mark and the same verdict on whether
// a save gives every byte back; a pair the sink does not keep makes the
// read not whole.
//
// Input: one byte that picks the sizes of the reads and, in its bit 0x40,
// that the sink refuses its third pair; then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_oracle.h"
#include "aliases/alias_file_stream.h"
#include "fuzz/fuzz_support.h"

namespace {

struct streamed_record {
    std::vector<std::pair<std::string, std::string>> pairs;
    bool refuse_third = false;
};

bool take(void* context, const alias_line_pair_record& pair) {
    auto* streamed = static_cast<streamed_record*>(context);
    streamed->pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
    return !(streamed->refuse_third && streamed->pairs.size() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const unsigned pattern = data[0];
    const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);

    streamed_record streamed;
    streamed.refuse_third = (pattern & 0x40) != 0;
    alias_file_stream_record stream;
    start_alias_file_stream(stream, alias_pair_sink_record{&streamed, &take});
    for (size_t at = 0, read = 0;; ++read) {
        size_t room = 0;
        char* into = alias_file_stream_room(stream, &room);
        fuzz_check(room > 0, "a read has room");
        // Reads of 1 to 16 bytes, or as much as there is room for.
        size_t want = (pattern & 0x80) ? room : 1 + (pattern + read * 7) % 16;
        size_t got = std::min({room, want, contents.size() - at});
        std::memcpy(into, contents.data() + at, got);
        at += got;
        alias_file_stream_filled(stream, got);
        if (got == 0) {
            break;
        }
    }

    std::vector<std::pair<std::string, std::string>> whole;
    for (const alias_line_pair_record& pair : parse_alias_file(contents)) {
        whole.emplace_back(std::string(pair.name), std::string(pair.expansion));
    }
    fuzz_check(streamed.pairs == whole, "the same pairs as the reader of the whole text");
    fuzz_check(stream.byte_order_mark == starts_with_byte_order_mark(contents), "the same byte-order mark");
    bool refused = streamed.refuse_third && whole.size() >= 3;
    fuzz_check(alias_file_stream_read_whole(stream) == (!refused && alias_file_reads_back_whole(contents)),
               "the same verdict on the whole read");
    return 0;
}
