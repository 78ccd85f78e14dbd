// What the reliability variant of the plug-in DLL exports besides
// plugin_main and plugin_version: a watch on its heap that counts the blocks
// it makes and frees and can refuse chosen allocations, and a view of its
// alias table. Shared by the variant and the tests that load it.
#pragma once

#include <cstdint>

#include "host_api/host_interface.h"

// The test owns it; the DLL reads the settings and keeps the counts in it,
// so that the counts outlive FreeLibrary.
struct allocation_watch_record {
    // Set by the test.
    int32_t failing;     // while not 0, allocations are counted in counted
    int32_t fail_at;     // the counted allocation that is refused; 0 for none
    int32_t fail_after;  // not 0: every counted allocation from fail_at on is refused
    // Kept by the DLL.
    int32_t counted;
    int32_t refused;
    int32_t allocations;  // blocks made since the watch began
    int32_t frees;        // of those, released
    int32_t live;         // of those, still held
    int32_t overflow;     // not 0 when more blocks were live than the watch can follow
};

// Begins the watch; blocks made before it are not followed.
typedef void(HOST_CALL* watch_allocations_fn)(allocation_watch_record* record);
// Copies up to room pointers of the table's records; returns their number,
// or -1 while there is no table.
typedef int(HOST_CALL* table_records_fn)(const alias_record** records, int room);
// The path of alias.txt that the start composed; "" when it has none.
typedef const char*(HOST_CALL* alias_file_path_fn)();

// Ends the process at once (TerminateProcess, nothing after it reaching the
// disk) at a named step of the alias file: the call-th call, counted from
// this one, of the file operation operation ("create_new_file", "write_file",
// "flush_file", "lock_file", "read_file", "replace_file", "move_file",
// "flush_directory", "remove_file", ...) whose path ends in path_end ("" for
// any; for replace_file and move_file the path moved onto, for operations on
// an open file the path it was made under), before the operation when after
// is 0, right after it otherwise. Replaces the file operations of the DLL
// with the platform's own, watched.
typedef void(HOST_CALL* stop_at_file_step_fn)(const char* operation, const char* path_end, int call, int after);

// The same step, where the process hangs instead of ending: it prints
// "hung at the step" and waits, holding whatever it holds (the save lock
// among them), until the named event resume_event is set; then it goes on
// (or, after a minute without it, ends).
typedef void(HOST_CALL* hang_at_file_step_fn)(const char* operation, const char* path_end, int call, int after,
                                             const char* resume_event);
