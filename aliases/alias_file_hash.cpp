#include "aliases/alias_file_hash.h"

#include <cstring>

// A word at a time: a multiply and a rotate per eight bytes keeps the hash
// far below the cost of reading the bytes from the disk.
static uint64_t mix_word(uint64_t state, uint64_t word) {
    state ^= word;
    state *= 0x9e3779b97f4a7c15u;
    return (state << 31) | (state >> 33);
}

void add_hash_bytes(byte_hash_record& hash, const char* data, size_t size) {
    hash.length += size;
    while (hash.pending_bytes != 0 && size > 0) {
        hash.pending |= static_cast<uint64_t>(static_cast<unsigned char>(*data)) << (8 * hash.pending_bytes);
        ++data;
        --size;
        if (++hash.pending_bytes == 8) {
            hash.state = mix_word(hash.state, hash.pending);
            hash.pending = 0;
            hash.pending_bytes = 0;
        }
    }
    uint64_t state = hash.state;
    for (; size >= 8; data += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, data, 8);
        state = mix_word(state, word);
    }
    hash.state = state;
    for (; size > 0; ++data, --size) {
        hash.pending |= static_cast<uint64_t>(static_cast<unsigned char>(*data)) << (8 * hash.pending_bytes);
        ++hash.pending_bytes;
    }
}

uint64_t hash_value(const byte_hash_record& hash) {
    uint64_t state = mix_word(hash.state, hash.pending);
    state = mix_word(state, hash.length);
    state ^= state >> 29;
    state *= 0xbf58476d1ce4e5b9u;
    return state ^ (state >> 32);
}
