// A hash of a file's bytes as they come, a piece at a time: what tells the
// version of alias.txt last read or written from another of the same size
// and the same time (an edit whose old time was put back, or one within a
// coarse time grain). Not proof against a forger, only against accidents.
#pragma once

#include <cstddef>
#include <cstdint>

struct byte_hash_record {
    // Four lanes, each taking every fourth word of a 32-byte block, so
    // that the multiplies of one block do not wait on each other.
    uint64_t lanes[4] = {0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u, 0x082efa98ec4e6c89u};
    unsigned char pending[32] = {};  // the bytes of a block not yet complete
    unsigned pending_bytes = 0;      // 0 to 31
    uint64_t length = 0;
};

void add_hash_bytes(byte_hash_record& hash, const char* data, size_t size);
// The hash of every byte added; the same bytes give the same value however
// they were cut into pieces.
uint64_t hash_value(const byte_hash_record& hash);
