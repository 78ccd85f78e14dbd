// The index of the alias table by name: for each name, folded as
// alias_name_equal folds it, the first record of the table that bears it.
// A sent alias is then found in a few steps at any size of the table
// instead of a walk over every name before it. The index is only a faster
// way to the walk's answer: the table walks itself (find_alias_walking,
// alias_table.h) whenever there is no index, and a fuzz target holds the
// two to the same answers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_api/host_interface.h"

// The start's hashes of the names, hash_alias_name (alias_name_hash.h) of
// each, in blocks of this many, so that keeping them never copies them:
// 16 KB, so that a small table's hashes take one small block (with blocks
// of 64 KB the first sent alias of 10 aliases took 20 to 45 µs in more of
// its repetitions, against 8 µs; 9 repetitions, a noisy figure).
constexpr size_t name_hash_block_size = 4096;

// Builds the index over the count records, in table order: each name's
// first record. hash_blocks, when not null, holds the hash of each
// record's name, in the same order (the start hashes each name as it reads
// it, while its bytes are in the cache), so that the build need not reach
// for the records' names. False, leaving no index, when memory runs out.
bool build_alias_name_index(const alias_record* const* records, size_t count,
                            const uint32_t* const* hash_blocks = nullptr);
bool alias_name_index_built();
// Releases the index; the table walks again until it is built anew.
void drop_alias_name_index();

// The first record of the table whose name is alias_name_equal to name, or
// null. Only while the index is built.
alias_record* find_indexed_alias(const char* name);

// The last of the table's count records was just appended: it becomes its
// name's record unless an earlier one has the name. When the index is full
// it is built anew, twice the size, from the records. Drops the index when
// memory runs out.
void index_appended_alias(const alias_record* const* records, size_t count);
// Where a name is in the index, or would go: one lookup serves a name that
// is appended unless the table has it already.
struct alias_name_place_record {
    alias_record* record = nullptr;  // the name's record, or null
    size_t hash = 0;
    size_t slot = 0;
    size_t distance = 0;  // of slot from the name's home
};
// Only while the index is built (else nothing found, nowhere to go).
alias_name_place_record find_alias_name_place(const char* name);
// As index_appended_alias, for a record whose name was looked up at where,
// found in no record, and the index not changed since: without looking the
// name up again.
void index_appended_alias_at(const alias_name_place_record& where, const alias_record* const* records, size_t count);

// Whether an alias appended earlier was shadowed by an earlier one of its
// name: only then can taking out a name's record leave another behind.
bool alias_name_index_has_shadowed();
// The name's record taken out of the table: next is the first later record
// of that name, which takes its place, or null when there is none.
void unindex_alias(const alias_record* record, alias_record* next);
