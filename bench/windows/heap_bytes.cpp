/*
 * Sums block and overhead bytes heap by heap, holding each heap's lock during its walk.
 */
#include "bench/windows/heap_bytes.h"

#include <windows.h>

#include <vector>

size_t heap_bytes_in_use() {
    std::vector<HANDLE> heaps(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    // The count returned can exceed the array: 70 heaps lead to room for 86 and a second call.
    if (count > heaps.size()) {
        heaps.resize(count + 16);
        count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    }
    size_t total = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i])) {
            continue;
        }
        // HeapWalk starts from the first block only when lpData is null.
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                total += entry.cbData + entry.cbOverhead;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}
