/*
 * Hashes bytes in 16-byte blocks, each spread over four 32-bit lanes. add_hash_bytes completes the
 * block left in pending, mixes whole blocks straight from the input and stores the remainder in
 * pending for the next call. hash_value folds the lanes into 64 bits from copies, so more bytes
 * may be added after it is asked.
 */
#include "aliases/alias_file_hash.h"

#include <cstring>

constexpr size_t block_bytes = sizeof byte_hash_record::pending;

static void mix_block(uint32_t* lanes, const unsigned char* block) {
    uint32_t words[4];
    std::memcpy(words, block, sizeof words);
    for (int i = 0; i < 4; ++i) {
        lanes[i] = mix_hash_lane(lanes[i], words[i]);
    }
}

void add_hash_bytes(byte_hash_record& hash, const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    hash.length += size;
    if (hash.pending_bytes != 0) {
        // With 10 bytes pending and 20 coming, 6 are taken here and the other 14 end up pending.
        size_t taken = block_bytes - hash.pending_bytes < size ? block_bytes - hash.pending_bytes : size;
        std::memcpy(hash.pending + hash.pending_bytes, bytes, taken);
        hash.pending_bytes += static_cast<unsigned>(taken);
        bytes += taken;
        size -= taken;
        // A block still short must stop here: going on would mix it half filled.
        if (hash.pending_bytes < block_bytes) {
            return;
        }
        mix_block(hash.lanes, hash.pending);
        hash.pending_bytes = 0;
    }
    uint32_t lanes[4] = {hash.lanes[0], hash.lanes[1], hash.lanes[2], hash.lanes[3]};
    for (; size >= block_bytes; bytes += block_bytes, size -= block_bytes) {
        mix_block(lanes, bytes);
    }
    std::memcpy(hash.lanes, lanes, sizeof lanes);
    std::memcpy(hash.pending, bytes, size);
    hash.pending_bytes = static_cast<unsigned>(size);
}

// One-to-one in state for a given word, and in word for a given state.
static uint64_t mix_word(uint64_t state, uint64_t word) {
    state ^= word;
    state *= 0x9e3779b97f4a7c15u;
    return (state << 31) | (state >> 33);
}

uint64_t hash_value(const byte_hash_record& hash) {
    unsigned char tail[block_bytes] = {};
    std::memcpy(tail, hash.pending, hash.pending_bytes);
    uint32_t lanes[4] = {hash.lanes[0], hash.lanes[1], hash.lanes[2], hash.lanes[3]};
    mix_block(lanes, tail);
    // The length tells apart inputs that the zero padding makes alike, such as one byte and that
    // byte followed by a zero.
    uint64_t state = hash.length;
    for (uint32_t lane : lanes) {
        state = mix_word(state, lane);
    }
    state ^= state >> 29;
    state *= 0xbf58476d1ce4e5b9u;
    return state ^ (state >> 32);
}
