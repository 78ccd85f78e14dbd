// The records read at start (and many brought back in one change), in
// chunks the table owns: each chunk holds
// records side by side from its front and their strings from its back, so
// that a loaded alias costs its record and its strings and no heap header
// of its own, and 100,000 aliases take some 140 allocations instead of
// 100,000. The chunks grow from 1 KB to 64 KB, each twice the last. The chunks are released together, with the last of their
// records. A record too long for a chunk, and every other record made after
// the start, has a block of its own (make_alias_record, alias_record.h): the
// plain version, which a fuzz target holds this one to.
#pragma once

#include <cstddef>
#include <string_view>

#include "host_api/host_interface.h"

struct alias_record_chunk_record;

struct alias_record_chunks_record {
    alias_record_chunk_record* chunks = nullptr;  // the newest first; new records come from it
    size_t live = 0;                              // records of the chunks not yet released
};

// A record named name (with its "/") with its own copy of expansion, from
// the chunks (a new chunk when the newest is full), or in a block of its
// own when it is too long for a chunk. Null when memory runs out.
alias_record* make_chunked_alias_record(alias_record_chunks_record& chunks, std::string_view name,
                                        std::string_view expansion, alias_callback_fn callback);
// Releases a record of the chunks or of its own block; the chunks go with
// the last of their records.
void release_alias_record(alias_record_chunks_record& chunks, alias_record* record);
