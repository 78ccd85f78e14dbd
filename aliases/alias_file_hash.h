// A hash of a file's bytes as they come, a piece at a time: what tells the
// version of alias.txt last read or written from another of the same size
// and the same time (an edit whose old time was put back, or one within a
// coarse time grain). Not proof against a forger, only against accidents.
// It is only ever held in memory, beside the version it tells, never
// stored: a change of the hash changes nothing on the disk.
#pragma once

#include <cstddef>
#include <cstdint>

struct byte_hash_record {
    // Four lanes of 32 bits, each taking every fourth word of a 16-byte
    // block, so that the multiplies of one block do not wait on each other;
    // 32 bits, since the DLL is 32-bit code and a 64-bit multiply there is
    // three. Every step of a lane is one-to-one for a given word, and so is
    // the mixing of the lanes into the 64-bit value: bytes that differ in
    // one word alone always hash otherwise.
    uint32_t lanes[4] = {0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u};
    unsigned char pending[16] = {};  // the bytes of a block not yet complete
    unsigned pending_bytes = 0;      // 0 to 15
    uint64_t length = 0;
};

void add_hash_bytes(byte_hash_record& hash, const char* data, size_t size);
// The hash of every byte added; the same bytes give the same value however
// they were cut into pieces.
uint64_t hash_value(const byte_hash_record& hash);

// One word into one lane: what add_hash_bytes does for each word, for the
// plain version in the fuzz target to be held to.
inline uint32_t mix_hash_lane(uint32_t lane, uint32_t word) {
    lane ^= word;
    lane *= 0x9e3779b1u;
    return (lane << 15) | (lane >> 17);
}
