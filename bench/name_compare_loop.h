// The floor of a lookup that misses: the name compared with the name of each
// record as one plain loop, inlined where it is timed, ASCII letters A-Z
// folded to a-z, each comparison stopping at the first byte that differs.
// It is the benchmark's own, so that the plug-in's comparison is measured
// against the work itself, not against itself.
#pragma once

#include <cstddef>

#include "host_api/host_interface.h"

inline unsigned char folded_name_byte(unsigned char byte) {
    return static_cast<unsigned char>(byte - 'A') < 26 ? static_cast<unsigned char>(byte + 32) : byte;
}

// Returns how many of the records' names equal name; records holds
// pointers to alias_record, const or not.
template <typename record_pointers>
size_t compare_with_each_name(const record_pointers& records, const char* name) {
    size_t equal = 0;
    for (const alias_record* record : records) {
        const unsigned char* a = reinterpret_cast<const unsigned char*>(record->name);
        const unsigned char* b = reinterpret_cast<const unsigned char*>(name);
        while (folded_name_byte(*a) == folded_name_byte(*b)) {
            if (!*a) {
                ++equal;
                break;
            }
            ++a;
            ++b;
        }
    }
    return equal;
}
