// The table's index by name against a walk over the table, through any
// run of adds, removes, replaces and lookups on a few names that differ in
// letter case and in bytes from 0x80 up: after every step each name finds
// the record the walk finds, the first of equal names.
//
// Input: one byte a step; its low two bits pick add, remove, replace or a
// lookup, the next four a name, the top two a second name for a replace
// (for an add, the top bit: an add of one of many, which leaves out a name
// the table has, in one lookup).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "aliases/alias_table.h"
#include "fuzz/fuzz_support.h"

namespace {

const char* const names[] = {
    "/a", "/A", "/b", "/B", "/ab", "/aB", "/AB", "/\xc4", "/\xe4", "/", "", "a", "/brb", "/BRB", "/x1", "/X1",
};
constexpr size_t name_count = sizeof names / sizeof names[0];

int HOST_CALL no_callback(void*, void*, const char*, void*) {
    return 0;
}

void remove_first_of(const char* name) {
    const alias_record* found = find_alias(name);
    std::vector<alias_record*> taken;
    take_out_records(&found, found ? 1 : 0, taken);
    release_taken_aliases(alias_table_in_service(), taken);
}

// The first alias of name, when there is one, goes; other comes in at the end.
void replace_first_of(const char* name, const char* other, const std::string& expansion) {
    alias_record* old = find_alias(name);
    if (append_in_place_of(old, other, expansion) && old) {
        release_taken_aliases(alias_table_in_service(), {old});
    }
}

// Added unless the table has the name: taken exactly when the walk finds it.
void add_unless_taken(const char* name, const std::string& expansion) {
    const alias_record* before = find_alias_walking(name);
    bool taken = false;
    const alias_record* added = append_alias_of_many_unless_taken(name, expansion, &taken);
    fuzz_check(taken == (before != nullptr), "a name is taken when the walk finds it");
    fuzz_check((added != nullptr) != taken, "added when not taken");
    fuzz_check(!added || find_alias_walking(name) == added, "what came is the name's first alias");
}

void check_every_name() {
    for (const char* name : names) {
        fuzz_check(find_alias(name) == find_alias_walking(name), "the index finds what the walk finds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    install_fuzz_host();
    fuzz_check(create_alias_table(&no_callback), "a table");
    int step_count = 0;
    for (size_t i = 0; i < size; ++i) {
        const char* name = names[(data[i] >> 2) % name_count];
        const char* other = names[(data[i] >> 6) * 4 % name_count];
        std::string expansion = std::to_string(step_count++);
        switch (data[i] & 3) {
        case 0:
            if (data[i] & 0x80) {
                add_unless_taken(name, expansion);
            } else {
                // Names may repeat: an older alias file can hold them so.
                append_in_place_of(nullptr, name, expansion);
            }
            break;
        case 1:
            remove_first_of(name);
            break;
        case 2:
            replace_first_of(name, other, expansion);
            break;
        case 3:
            check_every_name();
            break;
        }
    }
    check_every_name();
    retire_alias_table();
    destroy_retired_alias_tables();
    return 0;
}
