#include "aliases/alias_name_hash.h"

#include "host_api/host_requests.h"

constexpr uint32_t fnv_offset = 2166136261u;
constexpr uint32_t fnv_prime = 16777619u;

bool ascii_has_lead_bytes() {
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        if (is_lead_byte(static_cast<unsigned char>(byte))) {
            return true;
        }
    }
    return false;
}

static uint32_t mixed(uint32_t hash) {
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    hash ^= hash >> 12;
    return hash;
}

uint32_t hash_alias_name(const char* name, bool ascii_leads) {
    uint32_t hash = fnv_offset;
    const auto* at = reinterpret_cast<const unsigned char*>(name);
    if (!ascii_leads) {
        // No byte below 0x80 begins a double-byte character, so none of
        // them is the second byte of one either while all before it are
        // below 0x80: each folds by itself.
        for (; *at && *at < 0x80; ++at) {
            unsigned char byte = *at;
            hash = (hash ^ (static_cast<unsigned>(byte - 'A') < 26u ? byte + ('a' - 'A') : byte)) * fnv_prime;
        }
    }
    name_fold_record fold;
    for (; *at; ++at) {
        hash = (hash ^ fold_name_byte(fold, *at)) * fnv_prime;
    }
    return mixed(hash);
}
