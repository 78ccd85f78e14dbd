// The registry every stand-in host keeps of the commands registered with
// it, so that a registration and an unregistration take about the same time
// at a million aliases as at ten (a walk over the others made a start with
// N aliases take time in N squared):
//
// - record_set: the records' addresses in a hash table, open addressing;
//   the benchmarks' host keeps only this.
// - command_registry: the entries in order of registration as well, for
//   the hosts whose tests read that order. An unregistered entry leaves a
//   hole that the next walk closes.
//
// Builds without Windows headers: the native tests, the fuzz targets and
// the benchmarks use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_api/host_interface.h"

class record_set {
public:
    // False, with nothing added, when record is held already.
    bool add(const void* record) {
        if (2 * (used_ + 1) > slots_.size()) {
            rebuild(2 * (live_ + 1));
        }
        size_t mask = slots_.size() - 1;
        size_t reusable = SIZE_MAX;
        size_t at = first_slot(record);
        // To the record's slot, or to the free slot that ends its probe,
        // noting the first removed slot on the way.
        for (; slots_[at]; at = (at + 1) & mask) {
            if (slots_[at] == record) {
                return false;
            }
            if (slots_[at] == removed && reusable == SIZE_MAX) {
                reusable = at;
            }
        }
        if (reusable == SIZE_MAX) {
            ++used_;
        }
        slots_[reusable == SIZE_MAX ? at : reusable] = record;
        ++live_;
        return true;
    }

    // False when record is not held.
    bool remove(const void* record) {
        size_t at = find(record);
        if (at == SIZE_MAX) {
            return false;
        }
        slots_[at] = removed;
        --live_;
        return true;
    }

    bool holds(const void* record) const {
        return find(record) != SIZE_MAX;
    }

    // Empties the set and makes room for count records, touched now, so that
    // adding them allocates nothing and faults in no fresh page.
    void reset(size_t count) {
        slots_.clear();
        live_ = used_ = 0;
        rebuild(count);
    }

    size_t size() const {
        return live_;
    }

private:
    // A slot holds a record, or null (free), or this (removed).
    static inline const void* const removed = reinterpret_cast<const void*>(1);

    size_t first_slot(const void* record) const {
        // The top bits of the product: its low bits follow the address's
        // own, which records made side by side share.
        auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record) >> 2);
        return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & (slots_.size() - 1);
    }

    size_t find(const void* record) const {
        if (slots_.empty()) {
            return SIZE_MAX;
        }
        size_t mask = slots_.size() - 1;
        for (size_t at = first_slot(record); slots_[at]; at = (at + 1) & mask) {
            if (slots_[at] == record) {
                return at;
            }
        }
        return SIZE_MAX;
    }

    // At least twice count slots, a power of two, holding the records held;
    // the removed slots go.
    void rebuild(size_t count) {
        size_t size = 16;
        while (size < 2 * count + 32) {
            size *= 2;
        }
        std::vector<const void*> held;
        held.reserve(live_);
        for (const void* slot : slots_) {
            if (slot && slot != removed) {
                held.push_back(slot);
            }
        }
        slots_.assign(size, nullptr);
        live_ = used_ = 0;
        for (const void* record : held) {
            add(record);
        }
    }

    std::vector<const void*> slots_;
    size_t live_ = 0;
    size_t used_ = 0;  // slots not free: held and removed
};

inline const void* registry_key(const alias_record* record) {
    return record;
}

// An entry is the record's address or a record holding it, named by
// registry_key().
template <class entry_type>
class command_registry {
public:
    // Adds entry at the end; false, with nothing added, when its record is
    // registered already.
    bool add(const entry_type& entry) {
        const void* key = registry_key(entry);
        if (held_.holds(key)) {
            return false;
        }
        // Its old entry, a hole since, must go before the new one comes.
        if (holes_.holds(key)) {
            close_holes();
        }
        held_.add(key);
        entries_.push_back(entry);
        return true;
    }

    // Removes the entry of record; false when it is not registered.
    bool remove(const void* record) {
        if (!held_.remove(record)) {
            return false;
        }
        holes_.add(record);
        return true;
    }

    bool holds(const void* record) const {
        return held_.holds(record);
    }

    void clear() {
        entries_.clear();
        held_.reset(0);
        holes_.reset(0);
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
        return held_.size();
    }
    bool empty() const {
        return held_.size() == 0;
    }

private:
    // Drops the entries of unregistered records, keeping the others' order.
    void close_holes() const {
        if (entries_.size() == held_.size()) {
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (held_.holds(registry_key(entries_[i]))) {
                entries_[kept++] = entries_[i];
            }
        }
        entries_.resize(kept);
        holes_.reset(0);
    }

    record_set held_;
    // Mutable: a walk closes the holes that unregistrations left.
    mutable std::vector<entry_type> entries_;
    mutable record_set holes_;  // unregistered since the holes were last closed
};
