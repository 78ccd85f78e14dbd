// The variant's heap: every malloc, calloc, realloc and free of the DLL (the
// C++ runtime's operator new and delete included) is routed here by the
// linker's --wrap, counted, and refused when the watch says so.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/windows/reliability_dll/reliability_controls.h"

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void* __real_realloc(void* block, size_t size);
extern "C" void __real_free(void* block);

namespace {

// The blocks made under the watch, in an open-addressed set that needs no
// heap of its own.
constexpr size_t slot_count = 1 << 16;
void* const vacated = reinterpret_cast<void*>(1);

struct watched_heap_record {
    allocation_watch_record* watch = nullptr;
    void* slots[slot_count];
    volatile long busy = 0;  // the watcher thread of a test may allocate too
    bool refuse_next = false;
};

watched_heap_record heap;

struct heap_lock {
    heap_lock() {
        while (__atomic_test_and_set(&heap.busy, __ATOMIC_ACQUIRE)) {
        }
    }
    ~heap_lock() { __atomic_clear(&heap.busy, __ATOMIC_RELEASE); }
};

size_t slot_of(void* block) {
    return (reinterpret_cast<uintptr_t>(block) >> 3) * 2654435761u % slot_count;
}

void follow(void* block) {
    for (size_t i = slot_of(block), n = 0; n < slot_count; i = (i + 1) % slot_count, ++n) {
        if (!heap.slots[i] || heap.slots[i] == vacated) {
            heap.slots[i] = block;
            heap.watch->allocations++;
            heap.watch->live++;
            return;
        }
    }
    heap.watch->overflow = 1;
}

// True when the block was made under the watch; it is followed no more.
bool unfollow(void* block) {
    for (size_t i = slot_of(block), n = 0; n < slot_count && heap.slots[i]; i = (i + 1) % slot_count, ++n) {
        if (heap.slots[i] == block) {
            heap.slots[i] = vacated;
            heap.watch->frees++;
            heap.watch->live--;
            return true;
        }
    }
    return false;
}

// Counts one allocation; true when it is to be refused.
bool refuse() {
    if (heap.refuse_next) {
        heap.refuse_next = false;
        return true;
    }
    allocation_watch_record* watch = heap.watch;
    if (!watch || !watch->failing) {
        return false;
    }
    int32_t n = ++watch->counted;
    bool refused = watch->fail_at > 0 && (n == watch->fail_at || (watch->fail_after && n > watch->fail_at));
    watch->refused += refused ? 1 : 0;
    return refused;
}

void* made(void* block) {
    if (block && heap.watch) {
        follow(block);
    }
    return block;
}

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
    heap_lock lock;
    return refuse() ? nullptr : made(__real_malloc(size));
}

extern "C" void* __wrap_calloc(size_t count, size_t size) {
    heap_lock lock;
    return refuse() ? nullptr : made(__real_calloc(count, size));
}

extern "C" void __wrap_free(void* block) {
    heap_lock lock;
    if (block && heap.watch) {
        unfollow(block);
    }
    __real_free(block);
}

extern "C" void* __wrap_realloc(void* block, size_t size) {
    heap_lock lock;
    if (block && size == 0) {
        if (heap.watch) {
            unfollow(block);
        }
        return __real_realloc(block, 0);
    }
    if (refuse()) {
        return nullptr;  // the old block stays as it was
    }
    void* moved = __real_realloc(block, size);
    if (!moved) {
        return nullptr;
    }
    // A followed block is followed at its new place; a new block is followed.
    bool followed = block && heap.watch && unfollow(block);
    return (followed || !block) ? made(moved) : moved;
}

extern "C" __declspec(dllexport) void HOST_CALL reliability_watch_allocations(
    allocation_watch_record* record) {
    // The runtime's one-time set-up, made here so that the watch sees only
    // the plug-in's blocks: the first exception builds the unwinder's tables
    // and locks, which FreeLibrary does not release; the first exception
    // whose object malloc refuses takes it from the emergency pool, whose
    // lock takes memory at its first use (and, with none to be had, throws
    // again until the stack runs out).
    try {
        throw 0;
    } catch (...) {
    }
    heap.refuse_next = true;
    try {
        throw 0;
    } catch (...) {
    }
    heap_lock lock;
    std::memset(heap.slots, 0, sizeof heap.slots);
    heap.watch = record;
}
