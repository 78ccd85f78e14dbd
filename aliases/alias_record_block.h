// One heap block shared by the records of a start: the records side by
// side, then their strings. A loaded alias then costs its record and its
// strings and no heap header of its own, and a start of 100,000 aliases
// makes one allocation instead of one per alias. Without a shared block
// every record gets a block of its own (alias_record.h): the plain version,
// which a fuzz target holds this one to.
#pragma once

#include <cstddef>

#include "host_api/host_interface.h"

// Lets the next count records that make_alias_record makes share one heap
// block, with room for text_bytes of their strings (alias_record_text_bytes
// of each): what the start does. A record that does not fit gets a block of
// its own; a shared block is released with the last of its records. Ends
// any earlier sharing; count 0 only ends it. False when memory runs out:
// records then get blocks of their own.
bool share_alias_record_block(size_t count, size_t text_bytes);

// Room for one record and text_size bytes of its strings (at *text) from the
// block being shared, or null when there is none or it is full.
char* take_shared_record_room(size_t text_size, char** text);
// Gives a record's room back to its shared block, releasing the block with
// its last record. False, doing nothing, for a record of no shared block.
bool release_shared_record(alias_record* record);
