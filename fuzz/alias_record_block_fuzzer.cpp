// Records made in a shared block against records of their own, for the
// aliases of any alias file: the same strings and fields, whatever room the
// block was given, and released in any order without a touch of a released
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
    // The first byte takes room from the block, so that some records do
    // not fit; the second picks the order of release.
    size_t shortfall = data[0];
    size_t stride = data[1] | 1;
    const std::string contents(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<alias_line_pair_record> pairs = parse_alias_file(contents);

    size_t text_bytes = 0;
    for (const alias_line_pair_record& pair : pairs) {
        text_bytes += alias_record_text_bytes(pair.name, pair.expansion);
    }
    share_alias_record_block(pairs.size(), text_bytes > shortfall ? text_bytes - shortfall : 0);
    std::vector<alias_record*> shared;
    for (const alias_line_pair_record& pair : pairs) {
        shared.push_back(make_alias_record(pair.name, pair.expansion, &no_callback));
    }
    share_alias_record_block(0, 0);
    std::vector<alias_record*> own;
    for (const alias_line_pair_record& pair : pairs) {
        own.push_back(make_alias_record(pair.name, pair.expansion, &no_callback));
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        fuzz_check(shared[i] && own[i], "every record is made");
        fuzz_check(same_record(shared[i], own[i]), "a shared record is the same as one of its own");
    }
    // Every record once, in an order the input picks; the survivors are
    // checked when half are gone.
    size_t count = shared.size();
    std::vector<bool> released(count, false);
    for (size_t n = 0, at = 0; n < count; ++n) {
        while (released[at]) {
            at = (at + 1) % count;
        }
        free_alias_record(shared[at]);
        released[at] = true;
        if (n == count / 2) {
            for (size_t i = 0; i < count; ++i) {
                fuzz_check(released[i] || same_record(shared[i], own[i]), "a release leaves the others whole");
            }
        }
        at = (at + stride) % count;
    }
    for (alias_record* record : own) {
        free_alias_record(record);
    }
    return 0;
}
