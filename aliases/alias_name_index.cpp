#include "aliases/alias_name_index.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "aliases/alias_name_hash.h"
#include "aliases/alias_record.h"
#include "host_api/host_requests.h"

namespace {

// Open addressing with linear probing and Robin Hood placement: each slot
// holds a record's address or 0, and beside it one byte: how far the slot
// lies from its name's home slot and four more bits of the name's hash.
// A record's address is a multiple of 4, so its two low bits carry two more
// bits of the hash. A probe then passes 63 in 64 of the other names it
// meets without reaching for their records, which at 100,000 aliases lie
// outside the processor's cache; and moving a name to another slot never
// reads its record again. Slots are one pointer wide, so that the index of
// 100,000 aliases costs about 650 KB, kept at most four fifths full.
using index_slot = uintptr_t;
constexpr index_slot tag_bits = 3;
static_assert(alignof(alias_record) > tag_bits, "the low bits of a record's address are free");

// A slot's byte: the four hash bits above the distance bits.
constexpr uint8_t distance_bits = 15;
// A distance of this or more is kept as this; the true one then comes from
// the name's hash (only names crowded together by their hashes go so far).
constexpr uint8_t far_distance = distance_bits;

struct alias_name_index_record {
    index_slot* slots = nullptr;
    uint8_t* marks = nullptr;      // beside each slot in use: hash bits and distance
    size_t mask = 0;               // slot count less one, a power of two less one
    size_t used = 0;               // names indexed
    size_t shadowed = 0;           // records whose name an earlier record bears
    bool ascii_leads = false;      // ascii_has_lead_bytes() when it was built
};

alias_name_index_record name_index;

constexpr size_t smallest_slot_count = 16;

bool has_room_for(size_t slot_count, size_t count) {
    return count <= slot_count - slot_count / 5;
}

// The slot count that holds count names at most four fifths full.
size_t slot_count_for(size_t count) {
    size_t slots = smallest_slot_count;
    while (!has_room_for(slots, count)) {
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

// The six top bits of the hash, apart from the low ones that pick the
// slot: two in the slot, four in its byte.
index_slot tag_of(size_t hash) {
    return static_cast<index_slot>(hash >> 30) & tag_bits;
}

uint8_t hash_mark_of(size_t hash) {
    return static_cast<uint8_t>(((hash >> 26) & 15) << 4);
}

index_slot slot_for(alias_record* record, size_t hash) {
    return reinterpret_cast<index_slot>(record) | tag_of(hash);
}

// How far the name in slot at lies from its home slot.
size_t distance_at(const alias_name_index_record& index, size_t at) {
    uint8_t kept = index.marks[at] & distance_bits;
    if (kept < far_distance) {
        return kept;
    }
    return (at - hash_alias_name(record_in(index.slots[at])->name, index.ascii_leads)) & index.mask;
}

uint8_t mark_for(uint8_t hash_mark, size_t distance) {
    return static_cast<uint8_t>(hash_mark | (distance < far_distance ? distance : far_distance));
}

// Whether the name in slot at may be name: its six hash bits agree.
bool may_hold(const alias_name_index_record& index, size_t at, size_t hash) {
    return (index.slots[at] & tag_bits) == tag_of(hash) && (index.marks[at] & ~distance_bits) == hash_mark_of(hash);
}

bool holds_name_at(const alias_name_index_record& index, size_t at, const char* name, size_t hash) {
    return index.slots[at] && may_hold(index, at, hash) && alias_name_equal(record_in(index.slots[at])->name, name);
}

// The slot that holds name, or the end of its probe: an empty slot, or one
// whose name lies nearer its home than name would (Robin Hood placement
// keeps no name past such a slot). Its distance from name's home in
// *distance.
size_t slot_of(const alias_name_index_record& index, const char* name, size_t hash, size_t* distance) {
    size_t at = hash & index.mask;
    size_t walked = 0;
    for (; index.slots[at]; at = (at + 1) & index.mask, ++walked) {
        if (holds_name_at(index, at, name, hash) || distance_at(index, at) < walked) {
            break;
        }
    }
    *distance = walked;
    return at;
}

// Places a name the slots lack at slot at, distance from its home: a name
// that has come further from its home slot than the one it meets takes that
// one's slot, and the other goes on. Every name then lies about as far from
// its home as any other, so the last alias added is found as fast as the
// first.
void place(alias_name_index_record& index, index_slot carried, uint8_t carried_hash_mark, size_t at, size_t distance) {
    for (;; at = (at + 1) & index.mask, ++distance) {
        if (!index.slots[at]) {
            index.slots[at] = carried;
            index.marks[at] = mark_for(carried_hash_mark, distance);
            return;
        }
        size_t its_distance = distance_at(index, at);
        if (its_distance < distance) {
            index_slot displaced = index.slots[at];
            uint8_t displaced_hash_mark = index.marks[at] & ~distance_bits;
            index.slots[at] = carried;
            index.marks[at] = mark_for(carried_hash_mark, distance);
            carried = displaced;
            carried_hash_mark = displaced_hash_mark;
            distance = its_distance;
        }
    }
}

// Puts record in its name's slot unless the name is there already.
void insert(alias_name_index_record& index, alias_record* record) {
    size_t hash = hash_alias_name(record->name, index.ascii_leads);
    size_t distance = 0;
    size_t at = slot_of(index, record->name, hash, &distance);
    if (holds_name_at(index, at, record->name, hash)) {
        ++index.shadowed;
        return;
    }
    place(index, slot_for(record, hash), hash_mark_of(hash), at, distance);
    ++index.used;
}

void free_index(alias_name_index_record& index) {
    std::free(index.slots);
    std::free(index.marks);
    index = alias_name_index_record{};
}

// An empty index of slot_count slots; false when memory runs out.
bool new_index(alias_name_index_record& index, size_t slot_count) {
    index = alias_name_index_record{};
    if (slot_count == 0 || slot_count > SIZE_MAX / sizeof(index_slot)) {
        return false;
    }
    index.slots = static_cast<index_slot*>(std::calloc(slot_count, sizeof(index_slot)));
    index.marks = static_cast<uint8_t*>(std::malloc(slot_count));
    if (!index.slots || !index.marks) {
        free_index(index);
        return false;
    }
    index.mask = slot_count - 1;
    index.ascii_leads = ascii_has_lead_bytes();
    return true;
}

// A record beside its name's hash, sorted by home. The record itself, not
// its place in the table: after the sort the places come in no order, and
// a million of them would each reach for the table's list at random.
struct hashed_record {
    uint32_t hash;
    const alias_record* record;
};

constexpr unsigned largest_radix_bits = 11;
// Past this many entries (4 MB of them) the arrays outgrow what the
// processor's address cache covers when a pass writes to 2,048 places at
// once: the passes then take 8 bits at most, one pass more for 256 places.
constexpr size_t many_entries = size_t{1} << 19;

// Sorts from into to by the low bits of hash that mask keeps, keeping the
// table's order among equal homes: one counting pass per digit of at most
// 11 bits (8 for many entries), each of which reads and writes its arrays
// in order. The result ends in from.
void sort_by_home(std::vector<hashed_record>& from, std::vector<hashed_record>& to, size_t mask) {
    unsigned bits = 0;
    while ((mask >> bits) != 0) {
        ++bits;
    }
    unsigned widest = from.size() > many_entries ? 8 : largest_radix_bits;
    unsigned passes = (bits + widest - 1) / widest;
    unsigned digit_bits = passes ? (bits + passes - 1) / passes : 0;
    for (unsigned shift = 0; shift < bits; shift += digit_bits) {
        size_t counts[(1u << largest_radix_bits) + 1] = {};
        size_t digit_mask = (mask >> shift) & ((1u << digit_bits) - 1);
        for (const hashed_record& entry : from) {
            ++counts[((entry.hash >> shift) & digit_mask) + 1];
        }
        for (size_t digit = 1; digit <= digit_mask + 1; ++digit) {
            counts[digit] += counts[digit - 1];
        }
        for (const hashed_record& entry : from) {
            to[counts[(entry.hash >> shift) & digit_mask]++] = entry;
        }
        from.swap(to);
    }
}

// Whether an earlier record of the same home, from the sorted entries
// [group_begin, at), bears the name of entry at.
bool name_before_in_group(const std::vector<hashed_record>& sorted, size_t group_begin, size_t at) {
    for (size_t earlier = group_begin; earlier < at; ++earlier) {
        if (sorted[earlier].hash == sorted[at].hash &&
            alias_name_equal(sorted[earlier].record->name, sorted[at].record->name)) {
            return true;
        }
    }
    return false;
}

// Every record, in table order, into an index of slot_count slots. The
// names are hashed in table order and sorted by home slot, and the slots
// then filled from the first to the last: each name goes to its home or
// right after the name before it, which is where Robin Hood placement puts
// it. Every memory access then goes in order, where inserting the names one
// by one would reach for a slot at random for each. Names that run past the
// last slot go in one by one.
bool build(const alias_record* const* records, size_t count, size_t slot_count, const uint32_t* const* hash_blocks) {
    alias_name_index_record index;
    if (count > UINT32_MAX || !new_index(index, slot_count)) {
        return false;
    }
    try {
        std::vector<hashed_record> sorted(count);
        std::vector<hashed_record> spare(count);
        for (size_t i = 0; i < count; ++i) {
            uint32_t hash = hash_blocks ? hash_blocks[i / name_hash_block_size][i % name_hash_block_size]
                                        : hash_alias_name(records[i]->name, index.ascii_leads);
            sorted[i] = {hash, records[i]};
        }
        sort_by_home(sorted, spare, index.mask);
        size_t next_free = 0;  // the first slot past the names placed
        size_t group_begin = 0;
        size_t past_end = count;  // the first entry that runs past the last slot
        for (size_t i = 0; i < count; ++i) {
            size_t hash = sorted[i].hash;
            size_t home = hash & index.mask;
            if (i > 0 && home != (sorted[i - 1].hash & index.mask)) {
                group_begin = i;
            }
            if (name_before_in_group(sorted, group_begin, i)) {
                ++index.shadowed;
                continue;
            }
            size_t at = home > next_free ? home : next_free;
            if (at > index.mask) {
                past_end = i;
                break;
            }
            // The table hands its records out as const; the index gives
            // back the table's own, which it may change.
            index.slots[at] = slot_for(const_cast<alias_record*>(sorted[i].record), hash);
            index.marks[at] = mark_for(hash_mark_of(hash), at - home);
            ++index.used;
            next_free = at + 1;
        }
        for (size_t i = past_end; i < count; ++i) {
            insert(index, const_cast<alias_record*>(sorted[i].record));
        }
    } catch (...) {
        free_index(index);
        return false;
    }
    free_index(name_index);
    name_index = index;
    return true;
}

// Empties slot at and moves back the names after it that are not at their
// home, so that no probe meets a hole before its name.
void erase_slot(alias_name_index_record& index, size_t at) {
    index.slots[at] = 0;
    for (size_t next = (at + 1) & index.mask; index.slots[next]; next = (next + 1) & index.mask) {
        size_t distance = distance_at(index, next);
        if (distance == 0) {
            break;
        }
        index.slots[at] = index.slots[next];
        index.marks[at] = mark_for(index.marks[next] & ~distance_bits, distance - 1);
        index.slots[next] = 0;
        at = next;
    }
    --index.used;
}

}  // namespace

bool build_alias_name_index(const alias_record* const* records, size_t count, const uint32_t* const* hash_blocks) {
    drop_alias_name_index();
    return build(records, count, slot_count_for(count), hash_blocks);
}

bool alias_name_index_built() {
    return name_index.slots != nullptr;
}

void drop_alias_name_index() {
    free_index(name_index);
}


// When the index is full for one more name: twice the slots, built anew
// from the table, the last record appended with them (its records lie in
// the order they were made, which memory reads fastest), and true.
static bool grown_for_appended_alias(const alias_record* const* records, size_t count) {
    size_t slot_count = name_index.mask + 1;
    if (has_room_for(slot_count, name_index.used + 1)) {
        return false;
    }
    if (slot_count > SIZE_MAX / 2 || !build(records, count, slot_count * 2, nullptr)) {
        drop_alias_name_index();
    }
    return true;
}

void index_appended_alias(const alias_record* const* records, size_t count) {
    if (!name_index.slots || count == 0 || grown_for_appended_alias(records, count)) {
        return;
    }
    insert(name_index, const_cast<alias_record*>(records[count - 1]));
}

alias_name_place_record find_alias_name_place(const char* name) {
    alias_name_place_record where;
    if (!name_index.slots || !name) {
        return where;
    }
    where.hash = hash_alias_name(name, name_index.ascii_leads);
    where.slot = slot_of(name_index, name, where.hash, &where.distance);
    if (holds_name_at(name_index, where.slot, name, where.hash)) {
        where.record = record_in(name_index.slots[where.slot]);
    }
    return where;
}

alias_record* find_indexed_alias(const char* name) {
    return find_alias_name_place(name).record;
}

void index_appended_alias_at(const alias_name_place_record& where, const alias_record* const* records, size_t count) {
    if (!name_index.slots || count == 0 || grown_for_appended_alias(records, count)) {
        return;
    }
    place(name_index, slot_for(const_cast<alias_record*>(records[count - 1]), where.hash), hash_mark_of(where.hash),
          where.slot, where.distance);
    ++name_index.used;
}

bool alias_name_index_has_shadowed() {
    return name_index.shadowed > 0;
}

void unindex_alias(const alias_record* record, alias_record* next) {
    if (!name_index.slots || !record) {
        return;
    }
    size_t hash = hash_alias_name(record->name, name_index.ascii_leads);
    size_t distance = 0;
    size_t at = slot_of(name_index, record->name, hash, &distance);
    if (!holds_name_at(name_index, at, record->name, hash) || record_in(name_index.slots[at]) != record) {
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
    erase_slot(name_index, at);
}
