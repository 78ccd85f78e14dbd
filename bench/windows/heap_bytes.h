// The bytes the process's heaps hold in busy blocks, their headers
// included, from a walk of every heap.
#pragma once

#include <cstddef>

size_t heap_bytes_in_use();
