// The index's name hash, with its inline fold of the bytes below 0x80,
// against the plain hash that folds every byte with fold_name_byte, for any
// name and any set of lead bytes (those below 0x80 too, which no code page
// has): the same hash for every name.
//
// Input: 32 bytes, one bit a byte value: whether it begins a double-byte
// character; then the name's bytes (a NUL ends it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "aliases/alias_name_hash.h"
#include "fuzz/fuzz_support.h"
#include "host_api/host_requests.h"

namespace {

uint8_t lead_bits[32];

bool fuzzed_lead_byte(unsigned char byte) {
    return (lead_bits[byte / 8] >> (byte % 8)) & 1;
}

uint32_t hash_alias_name_plain(const char* name) {
    uint32_t hash = 2166136261u;
    name_fold_record fold;
    for (const auto* at = reinterpret_cast<const unsigned char*>(name); *at; ++at) {
        hash = (hash ^ fold_name_byte(fold, *at)) * 16777619u;
    }
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    hash ^= hash >> 12;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof lead_bits) {
        return 0;
    }
    for (size_t i = 0; i < sizeof lead_bits; ++i) {
        lead_bits[i] = data[i];
    }
    set_lead_bytes(&fuzzed_lead_byte);
    std::string name(reinterpret_cast<const char*>(data) + sizeof lead_bits, size - sizeof lead_bits);
    bool ascii_leads = ascii_has_lead_bytes();
    fuzz_check(hash_alias_name(name.c_str(), ascii_leads) == hash_alias_name_plain(name.c_str()),
               "the inline fold hashes as fold_name_byte does");
    // Told that a byte below 0x80 may lead, it takes fold_name_byte for every byte.
    fuzz_check(hash_alias_name(name.c_str(), true) == hash_alias_name_plain(name.c_str()),
               "with every byte through fold_name_byte, the same hash");
    set_lead_bytes(nullptr);
    return 0;
}
