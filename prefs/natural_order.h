// The order of the page's sorted rows, as a file list sorts names: runs of
// digits compare as numbers ("name2" before "name10"), ASCII letters
// without case, a double-byte character of the code page whole (its second
// byte is neither folded nor taken for a digit), every other byte by its
// value. Equal texts keep the table's order (the sort is stable).
//
// Each row's text is made once into an order key whose plain byte order is
// that order: a sort's million comparisons are then memcmp, not walks over
// digit runs and double-byte characters. The fuzz target holds the keys to
// a plain comparison of the texts (fuzz/natural_order_fuzzer.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which bytes begin a double-byte character (host_requests.h), taken once
// for a whole sort, so that the keys are made from a table; and for each
// byte that is plain (no digit, and neither it nor its folded form begins a
// double-byte character) its folded form, 0 for every other: a run of plain
// bytes, most of most texts, is copied through that table alone.
struct sort_lead_bytes_record {
    bool lead[256];
    unsigned char plain_folded[256];
};
sort_lead_bytes_record sort_lead_bytes();

// Appends the order key of text, or its first limit bytes: folded as every
// lookup by name folds (fold_name_byte's rule, here on the table of lead
// bytes), each run of digits outside a double-byte character written as
// '0', its length without leading zeros (one byte below 255; else 255 and
// four bytes, the highest first) and those digits. '0' stands for any
// digit: every other byte lies below or above all ten. True when the key
// was cut at limit.
bool append_order_key(std::string& keys, const char* text, const sort_lead_bytes_record& lead_bytes,
                      size_t limit = SIZE_MAX);

// Eight bytes of an order key from from as one number, the first byte
// highest and zeros past its end: a key's first bytes so end most
// comparisons, without a read of the keys' buffer.
uint64_t order_key_head(std::string_view key, size_t from);

// Below 0 when key a comes first, above 0 when b does, 0 when their texts
// are the same to the order.
int compare_order_keys(std::string_view a, std::string_view b);
