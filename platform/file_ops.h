// The file operations the alias file is built from, one small table per
// platform. The alias file goes through the active table so that tests can
// make any single step fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_wait.h"

enum class file_read_status {
    read,        // the whole file is in contents
    missing,     // no such file (or its directory is gone)
    unreadable,  // it exists but could not be opened or read
};

// What tells one version of a file from another without reading it.
struct file_stamp_record {
    bool exists;
    uint64_t size;
    uint64_t write_time;  // the last write, in the system's own units
};

inline bool operator==(const file_stamp_record& a, const file_stamp_record& b) {
    return a.exists == b.exists && a.size == b.size && a.write_time == b.write_time;
}
inline bool operator!=(const file_stamp_record& a, const file_stamp_record& b) {
    return !(a == b);
}

// Where read_file puts a file's bytes as they come: it asks for room, reads
// into it and tells how many bytes came, until a read at the end of the file
// tells 0. The reader works through a small buffer of its own, so that no
// buffer of the whole file is made.
struct file_read_sink_record {
    void* context;
    // Room for the next read, at least one byte, in *room.
    char* (*room)(void* context, size_t* room);
    // got bytes are in the room; 0 at the end of the file.
    void (*filled)(void* context, size_t got);
};

// What became of an attempt to take the save lock.
// What became of an attempt to claim a file (claim_file).
enum class file_claim_outcome {
    claimed,  // opened and held: no other program can claim or read it until it is closed
    held,     // a live process holds it as create_new_file does: its owner runs
    not_own,  // a folder, a link, a file reached through one, or one that cannot be opened
    missing,
};

// The code that last_error_code gives when an operation refused a name that
// is no file of its own: a link, a junction, a file reached through one, a
// folder. error_code_text words it.
constexpr unsigned long not_own_file_code = 0x20A11A5u;

enum class file_lock_outcome {
    taken,
    held_by_another,  // another client holds it, for longer than the caller could wait
    cannot_be_made,   // its name is a folder, a link, a file some other program made, or
                      // the folder refuses it: no wait helps
};

// On Windows, opening, replacing and moving a file that another program
// holds for a moment (virus scanners, the search indexer, backup tools) are
// tried again while the caller's wait budget lasts (file_wait.h: which
// failures are waited for, and how long); the budget is shared by every
// operation the caller makes with it. Files in the data folder that the
// plug-in makes are made with exclusive create, which never follows a link.
// Nothing is opened to write, moved, replaced or deleted through a link: an
// operation that would is refused (not_own_file_code), and the link is left
// where it is. Whether a name is a file of its own is decided in one place,
// on a handle opened on the name itself: the reparse-point attribute on
// Windows; under Wine, which shows a Unix link as the file it leads to, the
// name the system gives that handle (the path it really reached) against
// the folder's; natively, the file's own type, not following the link.
struct file_ops_record {
    // Reads the whole file into sink, from its first byte to its end, and
    // when it was read, puts the stamp of the handle that read it in *stamp:
    // the version read, whatever happens to the path afterwards. Never
    // throws: when the sink throws (memory ran out) the file is unreadable,
    // and nothing is left open. Bytes handed to the sink before a read
    // failed stay handed.
    file_read_status (*read_file)(const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                                  file_wait_budget_record& waits);
    // Creates a file that must not exist yet, for writing, and holds it so
    // that until it is closed file_held says so to every other program;
    // the file can still be replaced onto another name while it is open.
    // Null on failure, with *name_taken set when the name was in use.
    void* (*create_new_file)(const char* path, bool* name_taken);
    // The stamp of the open file's version: its size and last write.
    file_stamp_record (*stamp_open_file)(void* file);
    // Each returns false on failure.
    bool (*write_file)(void* file, const char* data, size_t size);
    bool (*flush_file)(void* file);  // to the disk, not only the runtime's buffer
    bool (*close_file)(void* file);
    // Moves from onto to in one step, replacing to. Refused when from is a
    // link or reached through one (a folder of its own may move), or to is
    // there and is no file of its own.
    bool (*replace_file)(const char* from, const char* to, file_wait_budget_record& waits);
    // Moves from to to in one step, failing when to exists: nothing that
    // appears under to in the meantime is written over. Refused as
    // replace_file is.
    bool (*move_file)(const char* from, const char* to, file_wait_budget_record& waits);
    // Deletes the name, never through a handle: refused when it is no file
    // of its own (a link stays, and so does what it leads to).
    bool (*remove_file)(const char* path);
    bool (*file_exists)(const char* path);
    // True when path is a file of its own: not a folder, not a link or any
    // other reparse point that leads elsewhere, not reached through one.
    bool (*plain_file)(const char* path);
    // True when another program holds the file open as create_new_file
    // does: a save that is writing it right now.
    bool (*file_held)(const char* path);
    file_stamp_record (*stamp_file)(const char* path);
    // Calls visit with the path of each file whose path begins with prefix,
    // in the directory prefix names (prefix itself ends in a file name's
    // beginning). False when the directory cannot be listed. What visit
    // throws passes through, with nothing left open.
    bool (*list_files)(const char* prefix, void (*visit)(void* context, const char* path), void* context);
    // Flushes the entries of the directory that holds path to the disk, so
    // that a replace made before it survives a power cut. False where the
    // system refuses; the replace stands all the same.
    bool (*flush_directory)(const char* path);
    // The system's code for the last operation that failed; asked for right
    // after that operation, before another may fail.
    unsigned long (*last_error_code)();
    // The system's words for such a code, for a box.
    std::string (*error_code_text)(unsigned long code);
    // A number no other running process has: part of a name of its own.
    unsigned long (*process_id)();
    // The user's folder for temporary files, ending with a separator; empty
    // when there is none.
    std::string (*temporary_directory)();
    // Takes the lock that path names, which one holder at a time of any
    // process has, waiting for another holder while waits lasts; the
    // system lets go of it when its process ends, however it ends. The
    // lock is a file made with exclusive create that holds lock_file_text
    // alone: a file of that name with other content, a folder or a link is
    // another program's, never opened to write and never deleted. One with
    // that content that nobody holds is what a lost lock left (the system
    // went down while it was held) and is removed. *lock is set when taken.
    file_lock_outcome (*lock_file)(const char* path, file_wait_budget_record& waits, void** lock);
    // Lets go of the lock and removes its file.
    void (*unlock_file)(void* lock);
    // When this process started, in the system's own units: with the
    // process's number, it names this process and no later one that is
    // given the same number.
    uint64_t (*process_start_time)();
    // Opens path, a file of its own, so that a live process's hold of it
    // (create_new_file's) refuses the open, and holds it so in turn until
    // close_file: a process that dies lets go of it, however it dies. *file
    // is set when claimed.
    file_claim_outcome (*claim_file)(const char* path, void** file);
    // Reads up to room bytes of a claimed file from where the last read
    // ended; false when the read fails. 0 in *got at its end.
    bool (*read_claimed_file)(void* file, char* into, size_t room, size_t* got);
    // True when nothing at all is at path: no file, no folder, and no link,
    // not even one that leads nowhere (which Wine shows as nothing).
    bool (*name_free)(const char* path);
    // Reads the whole file as read_file does, through a handle that shares
    // reading alone: while it reads, no other program opens the file to
    // write, and one that holds it open to write keeps it from being read
    // (unreadable, once waits is spent). What it read is then the file's
    // whole version, which nobody changed under the read.
    file_read_status (*read_file_unshared)(const char* path, const file_read_sink_record& sink,
                                           file_stamp_record* stamp, file_wait_budget_record& waits);
    // Takes the lock of the folder that holds path, among the processes of
    // this machine (folder_lock.h), waiting for another holder while waits
    // lasts. *lock is set when taken.
    file_lock_outcome (*lock_folder)(const char* path, file_wait_budget_record& waits, void** lock);
    void (*unlock_folder)(void* lock);
};

extern const file_ops_record platform_file_ops;

// The whole content of a save lock's file.
constexpr char lock_file_text[] = "alias.txt is being saved by a client of the Aliases plug-in.\r\n";
