// The hash the index by name keys a name by: FNV-1a over the name's bytes
// folded as alias_name_equal folds them (fold_name_byte, host_requests.h),
// mixed so that the low bits depend on every byte. The start hashes every
// name it reads, so the usual name, all bytes below 0x80, is folded here
// inline instead of a call of fold_name_byte a byte; from the first byte
// that may begin a double-byte character on, the bytes go through
// fold_name_byte. The plain version, fold_name_byte for every byte, lives
// in a fuzz target that holds the two to the same hash.
#pragma once

#include <cstdint>

// Whether any byte below 0x80 begins a double-byte character (no code page
// of the host's has one; the hash must be right whatever set_lead_bytes
// was told). Asks is_lead_byte 128 times: once per index or per start.
bool ascii_has_lead_bytes();

// ascii_leads is ascii_has_lead_bytes() as it is now.
uint32_t hash_alias_name(const char* name, bool ascii_leads);
