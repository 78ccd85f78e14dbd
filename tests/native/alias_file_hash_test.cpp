// The hash that tells one version of alias.txt from another: the same bytes
// give the same value however they come in pieces (the start reads 64 KB at
// a time, a save writes 256 KB), and a change of one byte, or of the length
// alone, gives another.
#include "aliases/alias_file_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint64_t hash_in_pieces(const std::string& bytes, const std::vector<size_t>& pieces) {
    byte_hash_record hash;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
        size_t size = std::min(pieces[i % pieces.size()], bytes.size() - at);
        add_hash_bytes(hash, bytes.data() + at, size);
        at += size;
    }
    return hash_value(hash);
}

TEST(alias_file_hash, the_same_bytes_in_any_pieces_hash_the_same) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += "/n" + std::to_string(i) + "\r\nsome text " + std::to_string(i * 7) + "\r\n";
    }
    const uint64_t whole = hash_in_pieces(bytes, {bytes.size()});
    const std::vector<std::vector<size_t>> cuts = {{1},  {3, 5, 7}, {15},    {16},        {17}, {31},
                                                     {32}, {33},      {65536}, {262144}, {8, 1, 31}};
    for (const auto& cut : cuts) {
        EXPECT_EQ(hash_in_pieces(bytes, cut), whole) << "pieces of " << cut[0];
    }
    EXPECT_EQ(hash_in_pieces("", {1}), hash_value(byte_hash_record{}));
}

TEST(alias_file_hash, a_changed_byte_or_length_hashes_otherwise) {
    const std::string bytes = "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n/a\r\n1\r\n";
    const uint64_t original = hash_in_pieces(bytes, {bytes.size()});
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] ^= 0x20;
        EXPECT_NE(hash_in_pieces(changed, {7}), original) << "byte " << at;
    }
    // Zero bytes at the end differ from none: the length counts.
    EXPECT_NE(hash_in_pieces(bytes + std::string(3, '\0'), {bytes.size() + 3}), original);
    EXPECT_NE(hash_in_pieces(std::string(8, '\0'), {8}), hash_in_pieces(std::string(16, '\0'), {16}));
}

}  // namespace
