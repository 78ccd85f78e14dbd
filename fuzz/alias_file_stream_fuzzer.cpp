// The alias file's reader as the bytes come against the reader of the
// whole text, on any bytes cut into reads of any sizes: the same pairs in
// the same order, the same byte-order mark and the same verdict on whether
// a save gives every byte back; the size of the first piece is told once,
// before the first pair, and exactly when that piece is the whole file.
//
// Input: one byte that picks the sizes of the reads, then the file's bytes.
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
    bool told = false;
    size_t told_pairs = 0;
    bool told_whole_file = false;
};

void first_piece(void* context, size_t pairs, size_t, size_t, bool whole_file) {
    auto* streamed = static_cast<streamed_record*>(context);
    fuzz_check(!streamed->told && streamed->pairs.empty(), "the first piece is told once, before any pair");
    streamed->told = true;
    streamed->told_pairs = pairs;
    streamed->told_whole_file = whole_file;
}

void take(void* context, const alias_line_pair_record& pair) {
    auto* streamed = static_cast<streamed_record*>(context);
    fuzz_check(streamed->told, "a pair comes after the first piece was told");
    streamed->pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const unsigned pattern = data[0];
    const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);

    streamed_record streamed;
    alias_file_stream_record stream;
    start_alias_file_stream(stream, alias_stream_sink_record{&streamed, &first_piece, &take});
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
    fuzz_check(streamed.told, "the first piece is told");
    fuzz_check(streamed.pairs == whole, "the same pairs as the reader of the whole text");
    fuzz_check(!streamed.told_whole_file || streamed.told_pairs == whole.size(),
               "a first piece that is the whole file tells every pair");
    fuzz_check(stream.byte_order_mark == starts_with_byte_order_mark(contents), "the same byte-order mark");
    fuzz_check(alias_file_stream_read_whole(stream) == alias_file_reads_back_whole(contents),
               "the same verdict on the whole read");
    return 0;
}
