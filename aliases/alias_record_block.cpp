#include "aliases/alias_record_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace {

// One heap block shared by the records of a start: the records side by
// side, then their strings. A loaded alias then costs its record and its
// strings and no heap header of its own, and the start makes one allocation
// instead of one per alias.
struct shared_block_record {
    shared_block_record* next;
    size_t live;  // records made from it and not yet released
    char* records_end;
    char* next_record;
    char* next_text;
    char* end;
};

struct alias_records_record {
    shared_block_record* blocks = nullptr;   // every block with a record still held
    shared_block_record* filling = nullptr;  // the block new records come from, if any
};

alias_records_record alias_records;

constexpr size_t shared_header_size =
    (sizeof(shared_block_record) + alignof(alias_record) - 1) / alignof(alias_record) *
    alignof(alias_record);

char* block_bytes(shared_block_record* block) {
    return reinterpret_cast<char*>(block);
}

bool holds(shared_block_record* block, const alias_record* record) {
    auto at = reinterpret_cast<uintptr_t>(record);
    return at >= reinterpret_cast<uintptr_t>(block_bytes(block) + shared_header_size) &&
           at < reinterpret_cast<uintptr_t>(block->records_end);
}

void free_shared_block(shared_block_record* block) {
    for (shared_block_record** link = &alias_records.blocks; *link; link = &(*link)->next) {
        if (*link == block) {
            *link = block->next;
            break;
        }
    }
    std::free(block);
}

void stop_filling() {
    shared_block_record* block = alias_records.filling;
    alias_records.filling = nullptr;
    if (block && block->live == 0) {
        free_shared_block(block);
    }
}

// Room for one record and text_size bytes of strings (at *text) from the
// filling block, or null when it has none.
char* take_room(size_t text_size, char** text) {
    shared_block_record* block = alias_records.filling;
    if (!block || block->next_record == block->records_end ||
        text_size > static_cast<size_t>(block->end - block->next_text)) {
        return nullptr;
    }
    char* record = block->next_record;
    block->next_record += sizeof(alias_record);
    *text = block->next_text;
    block->next_text += text_size;
    ++block->live;
    if (block->next_record == block->records_end) {
        alias_records.filling = nullptr;
    }
    return record;
}

// Tells the sanitizer that a released record's bytes are gone, although
// its block lives on.
void poison_released(alias_record* record) {
#if defined(ALIAS_RECORD_POISON)
    size_t text_size = static_cast<size_t>(record->expansion - record->name) +
                       std::strlen(record->expansion) + 1;
    ASAN_POISON_MEMORY_REGION(record->name, text_size);
    ASAN_POISON_MEMORY_REGION(record, sizeof *record);
#else
    (void)record;
#endif
}

}  // namespace

bool share_alias_record_block(size_t count, size_t text_bytes) {
    stop_filling();
    if (count == 0) {
        return true;
    }
    size_t room = SIZE_MAX - shared_header_size - text_bytes;
    if (text_bytes > SIZE_MAX - shared_header_size || count > room / sizeof(alias_record)) {
        return false;
    }
    size_t records_size = count * sizeof(alias_record);
    char* bytes = static_cast<char*>(std::malloc(shared_header_size + records_size + text_bytes));
    if (!bytes) {
        return false;
    }
    auto* block = reinterpret_cast<shared_block_record*>(bytes);
    block->live = 0;
    block->next_record = bytes + shared_header_size;
    block->records_end = block->next_record + records_size;
    block->next_text = block->records_end;
    block->end = block->next_text + text_bytes;
    block->next = alias_records.blocks;
    alias_records.blocks = block;
    alias_records.filling = block;
    return true;
}

char* take_shared_record_room(size_t text_size, char** text) {
    return take_room(text_size, text);
}

bool release_shared_record(alias_record* record) {
    for (shared_block_record* block = alias_records.blocks; block; block = block->next) {
        if (holds(block, record)) {
            poison_released(record);
            if (--block->live == 0 && block != alias_records.filling) {
                free_shared_block(block);
            }
            return true;
        }
    }
    return false;
}
