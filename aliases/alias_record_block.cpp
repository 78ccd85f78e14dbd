#include "aliases/alias_record_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "aliases/alias_record.h"

#if defined(__SANITIZE_ADDRESS__)
#define ALIAS_RECORD_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALIAS_RECORD_POISON 1
#endif
#endif
#if defined(ALIAS_RECORD_POISON)
#include <sanitizer/asan_interface.h>
#endif

// The first chunk is small, so that a few aliases take little more than
// their own bytes; each next one is twice the last, up to a size large
// enough that its allocation is a small part of its records and small
// enough that the last chunk's unused room is a small part of the heap.
constexpr size_t first_chunk_bytes = 1024;
constexpr size_t largest_chunk_bytes = 65536;
// A record whose strings take more than this gets a block of its own, so
// that a chunk is never left mostly empty.
constexpr size_t largest_chunked_text = largest_chunk_bytes / 4;

// [records_end, texts_begin) is the chunk's free room. It always keeps one
// byte, so that a chunked record's strings never begin right after it, as
// those of a record of its own block do (record_has_own_block).
struct alias_record_chunk_record {
    alias_record_chunk_record* next;
    size_t size;  // its bytes, this record included
    char* records_end;
    char* texts_begin;
};

namespace {

constexpr size_t chunk_header_bytes = (sizeof(alias_record_chunk_record) + alignof(alias_record) - 1) /
                                      alignof(alias_record) * alignof(alias_record);

// A chunk after next (null for the first) with room for a record and
// text_size bytes of strings.
alias_record_chunk_record* new_chunk(alias_record_chunk_record* next, size_t text_size) {
    size_t size = next ? next->size * 2 : first_chunk_bytes;
    size = size < largest_chunk_bytes ? size : largest_chunk_bytes;
    while (size <= chunk_header_bytes + sizeof(alias_record) + text_size) {
        size *= 2;
    }
    auto* bytes = static_cast<char*>(std::malloc(size));
    if (!bytes) {
        return nullptr;
    }
    auto* chunk = reinterpret_cast<alias_record_chunk_record*>(bytes);
    chunk->next = next;
    chunk->size = size;
    chunk->records_end = bytes + chunk_header_bytes;
    chunk->texts_begin = bytes + size;
    return chunk;
}

bool has_room(const alias_record_chunk_record* chunk, size_t text_size) {
    return chunk && static_cast<size_t>(chunk->texts_begin - chunk->records_end) > sizeof(alias_record) + text_size;
}

void free_chunks(alias_record_chunks_record& chunks) {
    while (chunks.chunks) {
        alias_record_chunk_record* next = chunks.chunks->next;
        std::free(chunks.chunks);
        chunks.chunks = next;
    }
}

// Tells the sanitizer that a released record's bytes are gone, although
// its chunk lives on.
void poison_released(alias_record* record) {
#if defined(ALIAS_RECORD_POISON)
    size_t text_size = static_cast<size_t>(record->expansion - record->name) + std::strlen(record->expansion) + 1;
    ASAN_POISON_MEMORY_REGION(record->name, text_size);
    ASAN_POISON_MEMORY_REGION(record, sizeof *record);
#else
    (void)record;
#endif
}

}  // namespace

alias_record* make_chunked_alias_record(alias_record_chunks_record& chunks, std::string_view name,
                                        std::string_view expansion, alias_callback_fn callback) {
    if (name.size() > largest_chunked_text || expansion.size() > largest_chunked_text - name.size()) {
        return make_alias_record(name, expansion, callback);
    }
    size_t text_size = name.size() + 1 + expansion.size() + 1;
    if (!has_room(chunks.chunks, text_size)) {
        alias_record_chunk_record* chunk = new_chunk(chunks.chunks, text_size);
        if (!chunk) {
            return nullptr;
        }
        chunks.chunks = chunk;
    }
    alias_record_chunk_record* chunk = chunks.chunks;
    auto* record = reinterpret_cast<alias_record*>(chunk->records_end);
    chunk->records_end += sizeof(alias_record);
    chunk->texts_begin -= text_size;
    fill_alias_record(record, chunk->texts_begin, name, expansion, callback);
    ++chunks.live;
    return record;
}

void release_alias_record(alias_record_chunks_record& chunks, alias_record* record) {
    if (!record) {
        return;
    }
    if (record_has_own_block(record)) {
        free_alias_record(record);
        return;
    }
    poison_released(record);
    if (--chunks.live == 0) {
        free_chunks(chunks);
    }
}
