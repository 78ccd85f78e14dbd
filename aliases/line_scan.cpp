/*
 * Instantiates the word-wise scan once, so callers need not choose a width.
 */
#include "aliases/line_scan.h"

const char* find_line_stop(const char* at, const char* end) {
    return find_line_stop_by_words<size_t>(at, end);
}
