#include "aliases/alias_name_index.h"

#include <cstdint>
#include <cstdlib>

#include "aliases/alias_record.h"

namespace {

// Open addressing with linear probing: each slot holds a record or null.
// Slots are one pointer wide, so that the index of 100,000 aliases costs
// half a megabyte; the table is kept at most four fifths full, so that a
// missing name ends its probe within a few slots.
struct alias_name_index_record {
    alias_record** slots = nullptr;
    size_t mask = 0;      // slot count less one, a power of two less one
    size_t used = 0;      // names indexed
    size_t shadowed = 0;  // records whose name an earlier record bears
};

alias_name_index_record name_index;

constexpr size_t smallest_slot_count = 16;

uint32_t fold_ascii_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// FNV-1a over the folded bytes, mixed so that the low bits, which pick
// the slot, depend on every byte.
size_t name_hash(const char* name) {
    uint32_t hash = 2166136261u;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(name); *at; ++at) {
        hash = (hash ^ fold_ascii_byte(*at)) * 16777619u;
    }
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    hash ^= hash >> 12;
    return hash;
}

// The slot count that holds count names at most four fifths full.
size_t slot_count_for(size_t count) {
    size_t slots = smallest_slot_count;
    while (slots - slots / 5 < count) {
        if (slots > SIZE_MAX / 2) {
            return 0;
        }
        slots *= 2;
    }
    return slots;
}

// The slot that holds name, or the empty slot where it would go.
size_t slot_of(alias_record* const* slots, size_t mask, const char* name) {
    size_t at = name_hash(name) & mask;
    while (slots[at] && !alias_name_equal(slots[at]->name, name)) {
        at = (at + 1) & mask;
    }
    return at;
}

// Puts record in its name's slot unless the name is there already.
void insert(alias_record* record) {
    size_t at = slot_of(name_index.slots, name_index.mask, record->name);
    if (name_index.slots[at]) {
        ++name_index.shadowed;
        return;
    }
    name_index.slots[at] = record;
    ++name_index.used;
}

// Slots for slot_count names, all empty; null when memory runs out.
alias_record** new_slots(size_t slot_count) {
    if (slot_count == 0 || slot_count > SIZE_MAX / sizeof(alias_record*)) {
        return nullptr;
    }
    return static_cast<alias_record**>(std::calloc(slot_count, sizeof(alias_record*)));
}

// Twice the slots, every name moved over. False when memory runs out.
bool grow() {
    size_t old_count = name_index.mask + 1;
    alias_record** old_slots = name_index.slots;
    alias_record** slots = old_count <= SIZE_MAX / 2 ? new_slots(old_count * 2) : nullptr;
    if (!slots) {
        return false;
    }
    size_t mask = old_count * 2 - 1;
    for (size_t i = 0; i < old_count; ++i) {
        if (old_slots[i]) {
            slots[slot_of(slots, mask, old_slots[i]->name)] = old_slots[i];
        }
    }
    std::free(old_slots);
    name_index.slots = slots;
    name_index.mask = mask;
    return true;
}

// Empties slot at and moves back the names after it that probed past it,
// so that no probe meets a hole before its name.
void erase_slot(size_t at) {
    alias_record** slots = name_index.slots;
    size_t mask = name_index.mask;
    slots[at] = nullptr;
    for (size_t next = (at + 1) & mask; slots[next]; next = (next + 1) & mask) {
        size_t home = name_hash(slots[next]->name) & mask;
        // next may fill the hole when its home is not within (at, next].
        bool home_after_hole = at < next ? (home > at && home <= next) : (home > at || home <= next);
        if (!home_after_hole) {
            slots[at] = slots[next];
            slots[next] = nullptr;
            at = next;
        }
    }
    --name_index.used;
}

}  // namespace

bool build_alias_name_index(const alias_record* const* records, size_t count) {
    drop_alias_name_index();
    size_t slot_count = slot_count_for(count);
    name_index.slots = new_slots(slot_count);
    if (!name_index.slots) {
        return false;
    }
    name_index.mask = slot_count - 1;
    for (size_t i = 0; i < count; ++i) {
        // The table hands its records out as const; the index gives back
        // the table's own, which it may change.
        insert(const_cast<alias_record*>(records[i]));
    }
    return true;
}

bool alias_name_index_built() {
    return name_index.slots != nullptr;
}

void drop_alias_name_index() {
    std::free(name_index.slots);
    name_index = alias_name_index_record{};
}

alias_record* find_indexed_alias(const char* name) {
    if (!name_index.slots || !name) {
        return nullptr;
    }
    return name_index.slots[slot_of(name_index.slots, name_index.mask, name)];
}

void index_appended_alias(alias_record* record) {
    if (!name_index.slots) {
        return;
    }
    size_t slot_count = name_index.mask + 1;
    if (name_index.used + 1 > slot_count - slot_count / 5 && !grow()) {
        drop_alias_name_index();
        return;
    }
    insert(record);
}

bool alias_name_index_has_shadowed() {
    return name_index.shadowed > 0;
}

void unindex_alias(const alias_record* record, alias_record* next) {
    if (!name_index.slots || !record) {
        return;
    }
    size_t at = slot_of(name_index.slots, name_index.mask, record->name);
    if (name_index.slots[at] != record) {
        // A shadowed record: its name's record stays.
        if (name_index.shadowed > 0) {
            --name_index.shadowed;
        }
        return;
    }
    if (next) {
        name_index.slots[at] = next;
        --name_index.shadowed;
        return;
    }
    erase_slot(at);
}
