// The alias file's reader as the bytes come, a buffer at a time: the start
// reads the file through a buffer of 64 KB instead of one of
// the whole file's size, which for a large file is fresh memory to fill
// and to give back, and hands each pair on as soon as its two lines are in.
// The plain version is the reader of the whole text at once, which only
// the tests use (tests/support/alias_file_oracle.h); a fuzz target holds
// the two to the same pairs and the same verdict.
#pragma once

#include <cstddef>
#include <vector>

#include "aliases/alias_file_format.h"

// Where the reader hands each pair it reads, in order. take answers false
// for a pair it could not keep (memory ran out).
struct alias_pair_sink_record {
    void* context;
    bool (*take)(void* context, const alias_line_pair_record& pair);
};

struct alias_file_stream_record {
    std::vector<char> buffer;
    size_t begin = 0;  // the bytes not yet handed on: [begin, end)
    size_t end = 0;
    bool started = false;          // the byte-order mark was looked for
    bool byte_order_mark = false;  // the file began with one
    bool text_ended = false;  // a 0x1A ended the text, or the file ended
    bool end_of_text_seen = false;  // a 0x1A ended it
    bool whole = true;        // every byte so far was kept and would be written back
    alias_pair_sink_record sink;
};

// Readies stream for a new file; may throw std::bad_alloc.
void start_alias_file_stream(alias_file_stream_record& stream, const alias_pair_sink_record& sink);
// Room for the next read (at least one byte, in *room); may throw std::bad_alloc.
char* alias_file_stream_room(alias_file_stream_record& stream, size_t* room);
// got bytes came into the room; 0 at the end of the file. Hands on every
// pair that is complete.
void alias_file_stream_filled(alias_file_stream_record& stream, size_t got);
// After the end: whether every pair was kept and saving them gives every
// byte back.
bool alias_file_stream_read_whole(const alias_file_stream_record& stream);
