// The hash of alias.txt's bytes held to its contract on any bytes cut in
// any pieces: the same value as the bytes in one piece, however they are
// cut (the start reads 64 KB at a time, a save writes its chunks); another
// value when one byte is changed or one more byte comes (which its lanes
// and their mixing, each one-to-one, promise for bytes that differ in one
// word).
//
// Input: four bytes, the sizes of the pieces (each 0 to 255, taken in
// turn; a piece of 0 adds nothing); one byte, where a byte is changed (its
// offset modulo the size); then the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "aliases/alias_file_hash.h"
#include "fuzz/fuzz_support.h"

namespace {

uint64_t hash_whole(const std::string& bytes) {
    byte_hash_record hash;
    add_hash_bytes(hash, bytes.data(), bytes.size());
    return hash_value(hash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t header = 5;
    if (size < header) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data) + header, size - header);
    uint64_t whole = hash_whole(bytes);
    byte_hash_record pieces;
    for (size_t at = 0, turn = 0; at < bytes.size(); ++turn) {
        size_t piece = data[turn % 4];
        if (piece > bytes.size() - at) {
            piece = bytes.size() - at;
        }
        add_hash_bytes(pieces, bytes.data() + at, piece);
        at += piece;
        if (turn > 4 * bytes.size() + 4) {
            break;  // every piece size is 0: the whole in one piece below
        }
    }
    if (pieces.length < bytes.size()) {
        add_hash_bytes(pieces, bytes.data() + pieces.length, bytes.size() - pieces.length);
    }
    fuzz_check(hash_value(pieces) == whole, "the bytes in pieces hash as in one piece");
    if (!bytes.empty()) {
        std::string changed = bytes;
        changed[data[4] % changed.size()] ^= static_cast<char>(1 + data[4] / 64);
        fuzz_check(hash_whole(changed) != whole, "a changed byte hashes otherwise");
    }
    fuzz_check(hash_whole(bytes + '\0') != whole, "one more byte hashes otherwise");
    return 0;
}
