// The order of the page's sorted rows, as a file list sorts names: runs of
// digits compare as numbers ("name2" before "name10"), ASCII letters
// without case, a double-byte character of the code page whole (its second
// byte is neither folded nor taken for a digit), every other byte by its
// value.
#pragma once

#include <string>
#include <string_view>

// Appends text folded once, with the fold every lookup by name uses
// (fold_name_byte): the key the comparison reads.
void append_sort_key(std::string& keys, const char* text);

// Which bytes begin a double-byte character (host_requests.h), taken once
// for a whole sort, so that the comparison reads a table.
struct sort_lead_bytes_record {
    bool lead[256];
};
sort_lead_bytes_record sort_lead_bytes();

// The first bytes of a key as one number, for the many comparisons that
// those bytes decide. Plain when they hold no digit and no byte of a
// double-byte character, where the order is that of the bytes.
constexpr size_t sort_head_size = 8;
struct sort_head_record {
    unsigned long long bytes = 0;  // the first bytes, the first one highest; zeros past the key's end
    bool plain = false;
};
sort_head_record sort_head(std::string_view key);
// For two plain heads: their order, or 0 when they are the same (the keys
// then agree up to sort_head_size, and the rest decides). Otherwise 0.
int compare_sort_heads(const sort_head_record& a, const sort_head_record& b);

// Below 0 when key a comes first, above 0 when b does, 0 when they are the
// same to the order (then the rows keep their table order: the sort is
// stable).
int compare_sort_keys(std::string_view a, std::string_view b, const sort_lead_bytes_record& lead_bytes);
