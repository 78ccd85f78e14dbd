/*
 * Puts a table of file operations, backed by one map from path to bytes, behind the alias code,
 * and offers checks that compare the alias table with the host's registrations. The operations
 * share the map through memory_disk(); an open file is a small heap record that names its path, so
 * writes go straight to the map entry. install_memory_disk() empties that map and selects the
 * table, so it comes before an input's first file operation. A failed check aborts the process
 * instead of returning an error.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_oracle.h"
#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "platform/file_ops.h"
#include "host_api/host_requests.h"

void fuzz_check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Turns the host's fault callback into a failed check, with the fault's own text as the message.
static void fail_on_fault(const char* fault) {
    fuzz_check(false, fault);
}

void install_fuzz_host() {
    registry_host.on_fault = &fail_on_fault;
    install_registry_host();
}

// The disk is built on first use and lives as long as the process. Installing an empty disk
// assigns into this same object, so references to it stay valid.
memory_disk_record& memory_disk() {
    static memory_disk_record disk;
    return disk;
}

namespace {

// What an open file's void pointer points to. The bytes are filled only by a claim; for a created
// file they stay empty, since its writes go to the disk.
struct memory_file_record {
    std::string path;
    std::string bytes;
};

// The bytes go to the reader a few at a time, in reads of changing size,
// so that lines and pairs are cut at every place between two reads.
file_stamp_record memory_stamp(const char* path);

file_read_status memory_read(const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                             file_wait_budget_record&) {
    auto found = memory_disk().files.find(path);
    if (found == memory_disk().files.end()) {
        return file_read_status::missing;
    }
    if (stamp) {
        *stamp = memory_stamp(path);
    }
    const std::string& bytes = found->second;
    for (size_t at = 0, read = 0;; ++read) {
        size_t room = 0;
        char* into = sink.room(sink.context, &room);
        // Read sizes run 1 to 7 and start over. With ample room, a file of 10 bytes goes out as 1,
        // 2, 3, 4 and then 0.
        size_t got = std::min({room, bytes.size() - at, 1 + read % 7});
        std::memcpy(into, bytes.data() + at, got);
        at += got;
        // The sink is told of the final read of 0 bytes too, before the loop returns.
        sink.filled(sink.context, got);
        if (got == 0) {
            return file_read_status::read;
        }
    }
}

// The bytes are on the disk as they are written: a file can be replaced
// onto another name while it is open, as the save does.
void* memory_create_new(const char* path, bool* name_taken) {
    *name_taken = memory_disk().files.count(path) != 0;
    if (*name_taken) {
        return nullptr;
    }
    // Makes the empty entry at once, so the name counts as taken before anything is written.
    memory_disk().files[path].clear();
    return new memory_file_record{path, ""};
}

file_stamp_record memory_stamp_open(void* file) {
    return memory_stamp(static_cast<memory_file_record*>(file)->path.c_str());
}

// Finds the entry by the path the file was created under. Writes must come before a rename: a
// later one would start a new entry under the old name.
bool memory_write(void* file, const char* data, size_t size) {
    memory_disk().files[static_cast<memory_file_record*>(file)->path].append(data, size);
    return true;
}

bool memory_flush(void*) {
    return true;
}

bool memory_close(void* file) {
    // Frees only the open file's record; the bytes on the disk stay.
    delete static_cast<memory_file_record*>(file);
    return true;
}

bool memory_exists(const char* path) {
    return memory_disk().files.count(path) != 0;
}

bool memory_rename(const char* from, const char* to) {
    auto& files = memory_disk().files;
    auto found = files.find(from);
    if (found == files.end()) {
        return false;
    }
    // Overwrites a file already at the new name. Adding a map entry leaves the found iterator
    // valid, so the source can still be read here.
    files[to] = found->second;
    files.erase(from);
    return true;
}

bool memory_replace(const char* from, const char* to, file_wait_budget_record&) {
    if (!memory_rename(from, to)) {
        return false;
    }
    // Only a replace that succeeded counts as a save; a move does not.
    ++memory_disk().saves;
    return true;
}

bool memory_move(const char* from, const char* to, file_wait_budget_record&) {
    // The rename would overwrite, so a taken name has to be refused first.
    return !memory_exists(to) && memory_rename(from, to);
}

bool memory_remove(const char* path) {
    return memory_disk().files.erase(path) != 0;
}

// A file's size and a digest of its bytes stand for its last-write time.
file_stamp_record memory_stamp(const char* path) {
    auto found = memory_disk().files.find(path);
    if (found == memory_disk().files.end()) {
        return {false, 0, 0};
    }
    // Writing the same bytes again gives the same stamp. An empty file still differs from a
    // missing one, by the first field.
    return {true, found->second.size(), std::hash<std::string>()(found->second)};
}

bool memory_flush_directory(const char*) {
    return true;
}

bool memory_plain(const char* path) {
    return memory_exists(path);
}

bool memory_held(const char*) {
    return false;
}

bool memory_list(const char* prefix, void (*visit)(void*, const char*), void* context) {
    // The paths are gathered before the first visit, so that visit may remove or rename files
    // without upsetting the walk over the map.
    std::vector<std::string> paths;
    for (const auto& file : memory_disk().files) {
        if (file.first.compare(0, std::strlen(prefix), prefix) == 0) {
            paths.push_back(file.first);
        }
    }
    for (const std::string& path : paths) {
        visit(context, path.c_str());
    }
    return true;
}

unsigned long memory_last_error() {
    return 0;
}

std::string memory_error_text(unsigned long) {
    return "no error on a disk in memory";
}

unsigned long memory_process_id() {
    return 1;
}

std::string memory_temporary_directory() {
    return "/memory-temp/";
}

uint64_t memory_start_time() {
    return 1;
}

// One process on the disk in memory: every file it finds is a dead
// client's. The claim reads from its copy of the bytes.
file_claim_outcome memory_claim(const char* path, void** file) {
    auto found = memory_disk().files.find(path);
    if (found == memory_disk().files.end()) {
        *file = nullptr;
        return file_claim_outcome::missing;
    }
    *file = new memory_file_record{path, found->second};
    // The file stays on the disk after a claim, and later writes to it do not reach the claimed
    // copy.
    return file_claim_outcome::claimed;
}

bool memory_name_free(const char* path) {
    return !memory_exists(path);
}

// Takes bytes off the front of the copy, so each call goes on where the last ended. With room for
// 4, a copy of 10 bytes gives 4, 4, 2, then 0.
bool memory_read_claimed(void* file, char* into, size_t room, size_t* got) {
    std::string& bytes = static_cast<memory_file_record*>(file)->bytes;
    *got = std::min(room, bytes.size());
    std::memcpy(into, bytes.data(), *got);
    bytes.erase(0, *got);
    return true;
}

// One process on the disk in memory: the lock is always free.
file_lock_outcome memory_lock(const char*, file_wait_budget_record&, void** held) {
    static char lock;
    *held = &lock;
    return file_lock_outcome::taken;
}

void memory_unlock(void*) {}

// Filled by position, so the order must follow the fields of file_ops_record. The read, lock and
// unlock functions each fill two slots.
const file_ops_record memory_file_ops = {
    memory_read,       memory_create_new, memory_stamp_open,
    memory_write,      memory_flush,      memory_close,           memory_replace,
    memory_move,       memory_remove,     memory_exists,          memory_plain,
    memory_held,       memory_stamp,      memory_list,            memory_flush_directory,
    memory_last_error, memory_error_text, memory_process_id,      memory_temporary_directory,
    memory_lock,       memory_unlock,     memory_start_time,      memory_claim,
    memory_read_claimed, memory_name_free,
    memory_read,       memory_lock,       memory_unlock,
};

}  // namespace

void install_memory_disk() {
    memory_disk() = memory_disk_record{};
    // What the last input posted is no part of this one: held, it would
    // grow with every input.
    take_user_notices();
    set_file_ops(&memory_file_ops);
}

// Gives the same type as file_pairs(), so a target can compare the table with a file's bytes
// directly.
alias_list table_pairs() {
    alias_list pairs;
    for (size_t i = 0; i < alias_count(); ++i) {
        pairs.emplace_back(alias_at(i)->name, alias_at(i)->expansion);
    }
    return pairs;
}

// Keeps the reader's order and drops nothing, so a name found twice gives two pairs.
alias_list file_pairs(const std::string& bytes) {
    alias_list pairs;
    for (const alias_line_pair_record& pair : parse_alias_file(bytes)) {
        pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
    }
    return pairs;
}

void check_host_holds_table(const std::vector<const alias_record*>& others) {
    std::vector<const alias_record*> aliases;
    for (const alias_record* record : registry_host.registered) {
        if (std::find(others.begin(), others.end(), record) == others.end()) {
            aliases.push_back(record);
        }
    }
    // Fails when one of the others is not registered: with 3 aliases and 1 of 2 others, the host
    // holds 4 records, not 5.
    fuzz_check(registry_host.registered.size() == aliases.size() + others.size(), "the host holds the others");
    // Must come before the loop, which indexes the aliases up to the table's count.
    fuzz_check(aliases.size() == alias_count(), "the host holds as many aliases as the table");
    for (size_t i = 0; i < alias_count(); ++i) {
        // Compares addresses, so an equal copy of a record does not pass.
        fuzz_check(aliases[i] == alias_at(i), "the host holds the table's records, in order");
    }
}
