// Whether a name in the data folder is a file of the plug-in's own kind (a
// plain file, neither a link nor reached through one), decided on a handle
// opened on the name itself; and the claim of such a file. Internal to the
// platform layer: file_ops.h is the interface, each platform's
// own_file_*.cpp the one place where this is decided.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_ops.h"

enum class own_file_look {
    missing,   // nothing of that name, a link that leads nowhere included, where the system shows one
    own_file,  // a plain file of its own
    folder,    // a folder of its own: no link, not reached through one
    other,     // a link, a file reached through one, or one that cannot be looked at
};

own_file_look look_at_own_file(const char* path);

// What error_code_text says for not_own_file_code.
constexpr char not_own_file_text[] =
    "It is a link, a folder, or a file reached through a link: the plug-in never writes, moves or deletes "
    "through one, and leaves it where it is.";

// The guard of every operation that moves, replaces or deletes: false, with
// not_own_file_code as the last error, when path must be left alone.
enum class touch_kind {
    moved,     // what a move takes away: a file or a folder of its own
    replaced,  // where a move puts a file: nothing at all, or a file of its own
    removed,   // a file of its own
};
bool may_touch_name(const char* path, touch_kind touch);

// Whether nothing at all is at path, a link that leads nowhere included.
bool name_free_at(const char* path);

file_claim_outcome claim_own_file(const char* path, void** file);
bool read_claimed_own_file(void* file, char* into, size_t room, size_t* got);
uint64_t own_process_start_time();

// Sets the last error of the file operations (file_ops_*.cpp keeps it).
void set_file_ops_last_error(unsigned long code);
