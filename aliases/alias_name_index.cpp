#include "aliases/alias_name_index.h"

#include <cstdint>
#include <cstdlib>

#include "aliases/alias_record.h"
#include "host_api/host_requests.h"

namespace {

// Open addressing with linear probing: each slot holds a record's address
// or 0. Slots are one pointer wide, so that the index of 100,000 aliases
// costs half a megabyte, and the table is kept at most four fifths full.
// A record's address is a multiple of 4, so its two low bits carry two more
// bits of its name's hash: a probe then looks at three in four of the other
// names it passes without reaching for their records.
using index_slot = uintptr_t;
constexpr index_slot tag_bits = 3;
static_assert(alignof(alias_record) > tag_bits, "the low bits of a record's address are free");

struct alias_name_index_record {
    index_slot* slots = nullptr;
    size_t mask = 0;      // slot count less one, a power of two less one
    size_t used = 0;      // names indexed
    size_t shadowed = 0;  // records whose name an earlier record bears
};

alias_name_index_record name_index;

constexpr size_t smallest_slot_count = 16;

// FNV-1a over the bytes folded as alias_name_equal folds them, mixed so
// that the low bits, which pick the slot, depend on every byte.
size_t name_hash(const char* name) {
    uint32_t hash = 2166136261u;
    name_fold_record fold;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(name); *at; ++at) {
        hash = (hash ^ fold_name_byte(fold, *at)) * 16777619u;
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

alias_record* record_in(index_slot slot) {
    return reinterpret_cast<alias_record*>(slot & ~tag_bits);
}

// The two top bits of the hash, apart from the low ones that pick the slot.
index_slot tag_of(size_t hash) {
    return static_cast<index_slot>(hash >> 30) & tag_bits;
}

index_slot slot_for(alias_record* record, size_t hash) {
    return reinterpret_cast<index_slot>(record) | tag_of(hash);
}

// The slot that holds name, or the empty slot where it would go.
size_t slot_of(const index_slot* slots, size_t mask, const char* name, size_t hash) {
    index_slot tag = tag_of(hash);
    size_t at = hash & mask;
    while (slots[at] && ((slots[at] & tag_bits) != tag || !alias_name_equal(record_in(slots[at])->name, name))) {
        at = (at + 1) & mask;
    }
    return at;
}

size_t slot_of(const index_slot* slots, size_t mask, const char* name) {
    return slot_of(slots, mask, name, name_hash(name));
}

// Places a name that the slots lack, Robin Hood style: a name that has come
// further from its home slot than the one it meets takes that one's slot,
// and the other goes on. Every name then lies about as far from its home
// as any other, so the last alias added is found as fast as the first.
void place(index_slot* slots, size_t mask, index_slot carried, size_t hash) {
    size_t at = hash & mask;
    for (size_t distance = 0;; at = (at + 1) & mask, ++distance) {
        if (!slots[at]) {
            slots[at] = carried;
            return;
        }
        size_t home = name_hash(record_in(slots[at])->name) & mask;
        size_t its_distance = (at - home) & mask;
        if (its_distance < distance) {
            index_slot displaced = slots[at];
            slots[at] = carried;
            carried = displaced;
            distance = its_distance;
        }
    }
}

// Puts record in its name's slot unless the name is there already.
void insert(alias_record* record) {
    size_t hash = name_hash(record->name);
    size_t at = slot_of(name_index.slots, name_index.mask, record->name, hash);
    if (name_index.slots[at]) {
        ++name_index.shadowed;
        return;
    }
    place(name_index.slots, name_index.mask, slot_for(record, hash), hash);
    ++name_index.used;
}

// Slots for slot_count names, all empty; null when memory runs out.
index_slot* new_slots(size_t slot_count) {
    if (slot_count == 0 || slot_count > SIZE_MAX / sizeof(index_slot)) {
        return nullptr;
    }
    return static_cast<index_slot*>(std::calloc(slot_count, sizeof(index_slot)));
}

// Twice the slots, every name moved over. False when memory runs out.
bool grow() {
    size_t old_count = name_index.mask + 1;
    index_slot* old_slots = name_index.slots;
    index_slot* slots = old_count <= SIZE_MAX / 2 ? new_slots(old_count * 2) : nullptr;
    if (!slots) {
        return false;
    }
    size_t mask = old_count * 2 - 1;
    for (size_t i = 0; i < old_count; ++i) {
        if (old_slots[i]) {
            place(slots, mask, old_slots[i], name_hash(record_in(old_slots[i])->name));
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
    index_slot* slots = name_index.slots;
    size_t mask = name_index.mask;
    slots[at] = 0;
    for (size_t next = (at + 1) & mask; slots[next]; next = (next + 1) & mask) {
        size_t home = name_hash(record_in(slots[next])->name) & mask;
        // next may fill the hole when its home is not within (at, next].
        bool home_after_hole = at < next ? (home > at && home <= next) : (home > at || home <= next);
        if (!home_after_hole) {
            slots[at] = slots[next];
            slots[next] = 0;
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
    return record_in(name_index.slots[slot_of(name_index.slots, name_index.mask, name)]);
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
    size_t hash = name_hash(record->name);
    size_t at = slot_of(name_index.slots, name_index.mask, record->name, hash);
    if (record_in(name_index.slots[at]) != record) {
        // A shadowed record: its name's record stays.
        if (name_index.shadowed > 0) {
            --name_index.shadowed;
        }
        return;
    }
    if (next) {
        name_index.slots[at] = slot_for(next, hash);
        --name_index.shadowed;
        return;
    }
    erase_slot(at);
}
