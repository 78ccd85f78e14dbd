// Records made in the start's chunks against records of their own, for the
// aliases of any alias file: the same strings and fields, whatever their
// sizes, each told apart from a record of its own block, and released in
// any order, mixed with records of their own, without a touch of a released
// record (the sanitizer poisons what a released record held).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_oracle.h"
#include "aliases/alias_record.h"
#include "aliases/alias_record_block.h"
#include "fuzz/fuzz_support.h"

static int HOST_CALL no_callback(void*, void*, const char*, void*) {
    return 0;
}

static bool same_record(const alias_record* a, const alias_record* b) {
    return std::string(a->name) == b->name && std::string(a->expansion) == b->expansion &&
           a->callback == b->callback && a->reserved_0 == b->reserved_0 &&
           a->reserved_4 == b->reserved_4 && a->reserved_16 == b->reserved_16 &&
           a->reserved_20 == b->reserved_20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte repeats each expansion that many times, so that
    // records fill chunks, pass from one to the next and outgrow them; the
    // second picks the order of release.
    size_t repeat = 1 + data[0] * 8;
    size_t stride = data[1] | 1;
    const std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<alias_line_pair_record> parsed = parse_alias_file(contents);
    std::vector<std::string> expansions;
    for (const alias_line_pair_record& pair : parsed) {
        std::string expansion;
        for (size_t i = 0; i < repeat; ++i) {
            expansion += pair.expansion;
        }
        expansions.push_back(expansion);
    }
    std::vector<alias_line_pair_record> pairs;
    for (size_t i = 0; i < parsed.size(); ++i) {
        pairs.push_back({parsed[i].name, expansions[i]});
    }

    alias_record_chunks_record chunks;
    std::vector<alias_record*> shared;
    for (const alias_line_pair_record& pair : pairs) {
        shared.push_back(make_chunked_alias_record(chunks, pair.name, pair.expansion, &no_callback));
    }
    std::vector<alias_record*> own;
    for (const alias_line_pair_record& pair : pairs) {
        own.push_back(make_alias_record(pair.name, pair.expansion, &no_callback));
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        fuzz_check(shared[i] && own[i], "every record is made");
        fuzz_check(same_record(shared[i], own[i]), "a chunked record is the same as one of its own");
        fuzz_check(record_has_own_block(own[i]), "a record of its own block is told as one");
    }
    // Every record once, in an order the input picks; the survivors are
    // checked when half are gone.
    size_t count = shared.size();
    std::vector<bool> released(count, false);
    for (size_t n = 0, at = 0; n < count; ++n) {
        while (released[at]) {
            at = (at + 1) % count;
        }
        release_alias_record(chunks, shared[at]);
        released[at] = true;
        if (n == count / 2) {
            for (size_t i = 0; i < count; ++i) {
                fuzz_check(released[i] || same_record(shared[i], own[i]), "a release leaves the others whole");
            }
        }
        at = (at + stride) % count;
    }
    fuzz_check(chunks.chunks == nullptr && chunks.live == 0, "the chunks go with their last record");
    for (alias_record* record : own) {
        release_alias_record(chunks, record);
    }
    return 0;
}
