// The registry every stand-in host keeps of the commands registered with
// it: the entries in order of registration, found by their record's address
// in a hash table, so that a registration and an unregistration take about
// the same time at a million aliases as at ten (a walk over the others made
// a start with N aliases take time in N squared).
//
// An entry is the record's address or a record holding it, named by
// registry_key(). An unregistered entry leaves a hole that the next walk
// closes, in order. Builds without Windows headers: the native tests, the
// fuzz targets and the benchmarks use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_api/host_interface.h"

inline const void* registry_key(const alias_record* record) {
    return record;
}

template <class entry_type>
class command_registry {
public:
    // Adds entry at the end; false, with nothing added, when its record is
    // registered already.
    bool add(const entry_type& entry) {
        const void* key = registry_key(entry);
        if (find_slot(key) != no_slot) {
            return false;
        }
        if (2 * (entries_.size() + 1) > slots_.size()) {
            close_holes();
            if (2 * (entries_.size() + 1) > slots_.size()) {
                rebuild(2 * (entries_.size() + 1));
            }
        }
        entries_.push_back(entry);
        gone_.push_back(false);
        place(key, static_cast<uint32_t>(entries_.size()));
        ++live_;
        return true;
    }

    // Removes the entry of record; false when it is not registered.
    bool remove(const void* record) {
        size_t slot = find_slot(record);
        if (slot == no_slot) {
            return false;
        }
        gone_[slots_[slot] - 1] = true;
        slots_[slot] = removed;
        --live_;
        return true;
    }

    bool holds(const void* record) const {
        return find_slot(record) != no_slot;
    }

    // Room for count entries, touched now: adding them allocates nothing
    // and faults in no fresh page.
    void reserve(size_t count) {
        close_holes();
        size_t held = entries_.size();
        entries_.resize(held + count);
        entries_.resize(held);
        gone_.reserve(held + count);
        rebuild(held + count);
    }

    void clear() {
        entries_.clear();
        gone_.clear();
        slots_.assign(slots_.size(), free_slot);
        live_ = 0;
    }

    // The registered entries in order of registration.
    const entry_type* begin() const {
        close_holes();
        return entries_.data();
    }
    const entry_type* end() const {
        close_holes();
        return entries_.data() + entries_.size();
    }
    const entry_type& operator[](size_t i) const {
        return begin()[i];
    }
    const entry_type& front() const {
        return *begin();
    }
    size_t size() const {
        return live_;
    }
    bool empty() const {
        return live_ == 0;
    }

private:
    // A slot holds 1 + the entry's index, or one of these.
    static constexpr uint32_t free_slot = 0;
    static constexpr uint32_t removed = UINT32_MAX;
    static constexpr size_t no_slot = SIZE_MAX;

    size_t first_slot(const void* key) const {
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(bits >> 32) & (slots_.size() - 1);
    }

    size_t find_slot(const void* key) const {
        if (slots_.empty()) {
            return no_slot;
        }
        size_t mask = slots_.size() - 1;
        for (size_t at = first_slot(key);; at = (at + 1) & mask) {
            uint32_t held = slots_[at];
            if (held == free_slot) {
                return no_slot;
            }
            if (held != removed && registry_key(entries_[held - 1]) == key) {
                return at;
            }
        }
    }

    void place(const void* key, uint32_t index_plus_one) const {
        size_t mask = slots_.size() - 1;
        size_t at = first_slot(key);
        while (slots_[at] != free_slot) {
            at = (at + 1) & mask;
        }
        slots_[at] = index_plus_one;
    }

    // A table of at least twice count slots, a power of two, holding the
    // entries as they are: removed slots go.
    void rebuild(size_t count) const {
        size_t size = 16;
        while (size < 2 * count) {
            size *= 2;
        }
        if (size < slots_.size()) {
            size = slots_.size();
        }
        slots_.assign(size, free_slot);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!gone_[i]) {
                place(registry_key(entries_[i]), static_cast<uint32_t>(i + 1));
            }
        }
    }

    // Drops the entries of unregistered records, keeping the others' order.
    void close_holes() const {
        if (entries_.size() == live_) {
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!gone_[i]) {
                entries_[kept++] = entries_[i];
            }
        }
        entries_.resize(kept);
        gone_.assign(kept, false);
        rebuild(kept);
    }

    // Mutable: a walk closes the holes that unregistrations left.
    mutable std::vector<entry_type> entries_;
    mutable std::vector<bool> gone_;
    mutable std::vector<uint32_t> slots_;
    size_t live_ = 0;
};
