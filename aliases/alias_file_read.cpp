#include "aliases/alias_file_read.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_file_keep_aside.h"
#include "aliases/alias_file_names.h"
#include "aliases/alias_file_hash.h"
#include "aliases/alias_file_lock.h"
#include "aliases/alias_file_stream.h"
#include "aliases/alias_file_warnings.h"
#include "aliases/untold_kept_files.h"
#include "aliases/user_notices.h"
#include "platform/file_ops.h"

// A missing alias.txt is made empty at start, with exclusive create: a link
// that leads nowhere is never followed to make what it names. Its version is
// the empty one.
static void create_empty_alias_file() {
    alias_file_state_record& alias_file = alias_file_state();
    bool name_taken = false;
    void* file = alias_file.ops->create_new_file(alias_file.path.c_str(), &name_taken);
    if (file) {
        alias_file.version.stamp = alias_file.ops->stamp_open_file(file);
        alias_file.version.hash = hash_value(byte_hash_record{});
        alias_file.ops->close_file(file);
    }
}

namespace {

// Whether the sink kept every pair (memory may run out part way).
struct taking_pairs_record {
    const alias_pair_sink_record* sink;
    bool whole;  // true until a pair was not taken
};

}  // namespace

static bool take_pair(void* context, const alias_line_pair_record& pair) {
    auto* taking = static_cast<taking_pairs_record*>(context);
    if (!taking->sink->take(taking->sink->context, pair)) {
        taking->whole = false;
        return false;
    }
    return true;
}

namespace {

// The reader's buffer, with every byte that comes hashed and the last one
// kept: the version read, and whether the file ends with a line end.
struct hashing_stream_record {
    alias_file_stream_record stream;
    byte_hash_record hash;
    char* room = nullptr;
    char last_byte = 0;
};

}  // namespace

static char* stream_room(void* context, size_t* room) {
    auto* reading = static_cast<hashing_stream_record*>(context);
    reading->room = alias_file_stream_room(reading->stream, room);
    return reading->room;
}

static void stream_filled(void* context, size_t got) {
    auto* reading = static_cast<hashing_stream_record*>(context);
    if (got > 0) {
        add_hash_bytes(reading->hash, reading->room, got);
        reading->last_byte = reading->room[got - 1];
    }
    alias_file_stream_filled(reading->stream, got);
}

static bool skip_pair(void*, const alias_line_pair_record&) {
    return true;
}

namespace {

// What the start found of a temporary file a save left.
struct leftover_record {
    std::string path;
    uint64_t write_time;
};

// What the start's recovery did, for the one notice it posts.
struct recovery_record {
    std::vector<std::string> told;
    std::string marks;      // the records of what told names, cleared once it is shown
    std::string read_path;  // where the aliases are read from, when not alias.txt
    bool read_cut = false;  // what is read there is what a cut save wrote
};

}  // namespace

// Whether a leftover is whole: every byte of it reads back as pairs and it
// ends with the line end of an expansion line (a save cut part way ends
// anywhere else, or within a line). Unreadable counts as not whole.
static bool leftover_is_whole(const std::string& path, file_stamp_record* stamp, file_wait_budget_record& waits) {
    hashing_stream_record reading;
    start_alias_file_stream(reading.stream, alias_pair_sink_record{nullptr, &skip_pair});
    file_read_status status = alias_file_state().ops->read_file(
        path.c_str(), file_read_sink_record{&reading, &stream_room, &stream_filled}, stamp, waits);
    return status == file_read_status::read && reading.hash.length > 0 && reading.last_byte == '\n' &&
           alias_file_stream_read_whole(reading.stream);
}

static void add_mark(recovery_record& recovery, const std::string& mark) {
    if (!mark.empty()) {
        recovery.marks += mark;
        recovery.marks += '\n';
    }
}

// Keeps a file aside at start and notes it for the notice; the name made,
// or empty.
static std::string keep_aside_at_start(recovery_record& recovery, const std::string& path,
                                       start_aside_reason why, file_wait_budget_record& waits) {
    std::string aside;
    std::string mark;
    file_failure_record failure;
    if (!keep_aside(path, kept_file_reason_of(why), &aside, &mark, &failure, waits)) {
        recovery.told.push_back(describe_left_in_place(path, failure));
    } else if (!aside.empty()) {
        recovery.told.push_back(describe_kept_aside_at_start(why, path, aside));
        add_mark(recovery, mark);
    }
    return aside;
}

// A save that was cut short leaves its temporary file: whole, when it was cut
// after the file was flushed; not whole, when it was cut before. A whole
// one with no alias.txt is the save to finish: it is moved into place. A
// whole one beside alias.txt: one of the two is newer (the save was cut just
// before the replace, or another program wrote alias.txt after it), and the
// newer is read; the other is kept aside. One that is not whole is kept aside.
// A leftover is a crash's only when no live client holds it: a save that is
// writing it holds it open, and so does one whose save failed and kept it,
// until its next save; the system lets go of it when that client dies. The
// number in its name says nothing of who is alive: numbers are reused.
static bool owned_by_a_live_client(const std::string& path) {
    return alias_file_state().ops->file_held(path.c_str());
}

// The leftovers found beside alias.txt: a temporary file that a live client
// holds or owns is left alone, and so is one that is no plain file (a link
// leads elsewhere).
static void recover_interrupted_saves(recovery_record& recovery, std::vector<std::string> found,
                                      file_wait_budget_record& waits) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    std::sort(found.begin(), found.end());
    std::vector<leftover_record> whole;
    std::string cut_aside;  // the last cut leftover kept aside
    for (const std::string& path : found) {
        if (!ops->plain_file(path.c_str()) || owned_by_a_live_client(path)) {
            continue;
        }
        file_stamp_record stamp{false, 0, 0};
        if (leftover_is_whole(path, &stamp, waits)) {
            whole.push_back({path, stamp.write_time});
            continue;
        }
        std::string aside = keep_aside_at_start(recovery, path, start_aside_reason::cut_save, waits);
        if (!aside.empty()) {
            cut_aside = aside;
        }
    }
    if (whole.empty() && cut_aside.empty()) {
        return;  // nothing left by a cut save: the usual start
    }
    file_stamp_record in_place = ops->stamp_file(alias_file.path.c_str());
    if (whole.empty()) {
        // Nothing whole to finish: with alias.txt gone, the whole pairs of
        // what a cut save wrote are better than none.
        if (!in_place.exists && !cut_aside.empty()) {
            recovery.read_path = cut_aside;
            recovery.read_cut = true;
        }
        return;
    }
    auto newest = std::max_element(whole.begin(), whole.end(), [](const leftover_record& a, const leftover_record& b) {
        return a.write_time < b.write_time;
    });
    // alias.txt wins a tie: it is the one in place.
    bool take = !in_place.exists || newest->write_time > in_place.write_time;
    if (take && in_place.exists &&
        keep_aside_at_start(recovery, alias_file.path, start_aside_reason::older_than_temporary, waits).empty()) {
        take = false;  // alias.txt stays and is read; nothing is written over
    }
    for (const leftover_record& leftover : whole) {
        if (take && leftover.path == newest->path) {
            continue;
        }
        keep_aside_at_start(recovery, leftover.path, start_aside_reason::unfinished_save, waits);
    }
    if (!take) {
        return;
    }
    if (ops->move_file(newest->path.c_str(), alias_file.path.c_str(), waits)) {
        ops->flush_directory(alias_file.path.c_str());
        // Told either way: the aliases now in alias.txt are what a cut save wrote.
        recovery.told.push_back(in_place.exists ? describe_newer_read(newest->path)
                                                : describe_moved_into_place(newest->path));
    } else {
        // Read where it is; the first save writes alias.txt beside it.
        recovery.read_path = newest->path;
    }
}

namespace {

// Between the reader and the sink when the file is what a cut save wrote:
// each pair is held back until the next one comes, and the last one is
// handed on only when the file ends with its line end ("on my" of a cut
// "on my way" stays out).
struct holding_back_record {
    const alias_pair_sink_record* sink = nullptr;
    std::string name;
    std::string expansion;
    bool holding = false;
    bool ends_with_line_end = false;  // set once the file has been read
};

}  // namespace

static bool hold_take(void* context, const alias_line_pair_record& pair) {
    auto* holding = static_cast<holding_back_record*>(context);
    bool taken = true;
    if (holding->holding) {
        taken = holding->sink->take(holding->sink->context, {holding->name, holding->expansion});
    }
    holding->name.assign(pair.name);
    holding->expansion.assign(pair.expansion);
    holding->holding = true;
    return taken;
}

// After the read: the pair held back, when the file ended with its line end.
static void hand_held_pair(holding_back_record& holding) {
    if (holding.holding && holding.ends_with_line_end) {
        holding.sink->take(holding.sink->context, {holding.name, holding.expansion});
    }
}

// Reads the file at read_path and hands its pairs to given_sink, as they
// come (alias_file_stream.h): alias.txt itself when in_place, what a cut
// save wrote when read_cut. Sets what the session knows of alias.txt. An
// unreadable file is told when tell is set.
static file_read_status read_aliases_from(const std::string& read_path, bool in_place, bool read_cut,
                                          const alias_pair_sink_record& given_sink, bool tell,
                                          file_wait_budget_record& waits) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    holding_back_record holding;
    holding.sink = &given_sink;
    alias_pair_sink_record holding_sink = {&holding, &hold_take};
    const alias_pair_sink_record& sink = read_cut ? holding_sink : given_sink;
    taking_pairs_record taking = {&sink, true};
    hashing_stream_record reading;
    start_alias_file_stream(reading.stream, alias_pair_sink_record{&taking, &take_pair});
    file_stamp_record stamp{false, 0, 0};
    file_read_status status = ops->read_file(
        read_path.c_str(), file_read_sink_record{&reading, &stream_room, &stream_filled}, &stamp, waits);
    // The reason now, before another operation takes its place.
    file_failure_record failure;
    if (status == file_read_status::unreadable) {
        failure = file_failure(file_operation::read, read_path);
    }
    holding.ends_with_line_end = reading.last_byte == '\n';
    if (read_cut) {
        hand_held_pair(holding);
    }
    switch (status) {
    case file_read_status::missing:
        if (in_place) {
            create_empty_alias_file();
            alias_file.condition = alias_file_condition::read;
        }
        break;
    case file_read_status::unreadable:
        if (in_place) {
            // Read again until it reads; never written over unread.
            alias_file.condition = alias_file_condition::waiting_to_be_read;
            if (tell) {
                warn_unreadable_at_start(read_path, failure);
            }
        }
        break;
    case file_read_status::read:
        alias_file.byte_order_mark = reading.stream.byte_order_mark;
        if (in_place) {
            alias_file.version = alias_file_version_record{stamp, hash_value(reading.hash)};
        }
        if (!taking.whole || (in_place && !alias_file_stream_read_whole(reading.stream))) {
            alias_file.condition = in_place ? alias_file_condition::read_in_part : alias_file_condition::read_elsewhere;
        } else {
            alias_file.condition = in_place ? alias_file_condition::read : alias_file_condition::read_elsewhere;
        }
        if (!taking.whole) {
            warn_loaded_in_part(read_path);
        }
        break;
    }
    return status;
}

namespace {

// The start could not have the save lock: what cut saves left waits to be
// recovered, by the first read that has it.
bool recovery_waits = false;

}  // namespace

// The start's recovery and its first read, as one step for every other
// client: they run under the save lock (alias_file_lock.h), so that two
// clients that start together never recover at once and a start never runs
// between another client's keep-aside and its replace. A file that is gone
// when it is read (another client moved it) is looked for again. Without
// the lock within the waits nothing is read, made, moved or concluded:
// alias.txt waits to be read, as one another program holds does, and the
// start says so once (at_start). A later read that has the lock recovers
// what the start could not.
static void read_aliases(const alias_pair_sink_record& given_sink, bool at_start, file_wait_budget_record& waits) {
    alias_file_state_record& alias_file = alias_file_state();
    const file_ops_record* ops = alias_file.ops;
    save_lock_record lock;
    file_failure_record failure;
    if (!save_lock_taken(take_save_lock(lock, &failure, waits))) {
        alias_file.condition = alias_file_condition::waiting_to_be_read;
        if (at_start) {
            recovery_waits = true;
            failure.operation = file_operation::read;
            if (failure.kind == file_failure_kind::no_lock) {
                warn_unreadable_at_start(alias_file.path, failure);
            } else {
                warn_busy_at_start(alias_file.path, failure);
            }
        }
        return;
    }
    bool recover = at_start || recovery_waits;
    recovery_waits = false;
    for (int look = 1;; ++look) {
        recovery_record recovery;
        if (recover) {
            // One listing of the folder for both: each costs a few tenths
            // of a millisecond, a tenth of a start of ten aliases.
            alias_file_neighbours_record neighbours = list_alias_file_neighbours();
            if (look == 1) {
                tell_untold_kept_files(neighbours.untold_marks);
            }
            recover_interrupted_saves(recovery, std::move(neighbours.leftovers), waits);
        }
        if (!recovery.told.empty()) {
            warn_recovered_at_start(recovery.told, recovery.marks);
        }
        bool in_place = recovery.read_path.empty();
        file_read_status status = read_aliases_from(in_place ? alias_file.path : recovery.read_path, in_place,
                                                    recovery.read_cut, given_sink, at_start, waits);
        if (in_place || status == file_read_status::read || look == 3) {
            if (!in_place && status != file_read_status::read) {
                // Nothing was read and alias.txt was not looked at: it waits.
                alias_file.condition = ops->file_exists(alias_file.path.c_str())
                                           ? alias_file_condition::waiting_to_be_read
                                           : alias_file_condition::read;
            }
            return;
        }
        // The leftover went between the look and the read: look again.
    }
}

bool alias_file_waits_to_be_read() {
    return alias_file_state().condition == alias_file_condition::waiting_to_be_read;
}

bool read_alias_file_again(const alias_pair_sink_record& sink, file_wait_budget_record& waits) {
    if (!alias_file_waits_to_be_read()) {
        return false;
    }
    try {
        read_aliases(sink, false, waits);
    } catch (...) {
        // Memory ran out part way: the file waits no more; the first save
        // keeps it aside, and says where.
        keep_alias_file_aside_at_next_save();
        return false;
    }
    // Still unreadable, or the save lock still taken: it waits again.
    return !alias_file_waits_to_be_read();
}

void keep_alias_file_aside_at_next_save() {
    alias_file_state_record& alias_file = alias_file_state();
    alias_file.condition = alias_file_condition::read_in_part;
    warn_loaded_in_part(alias_file.path);
}

void keep_alias_file_aside_for_changes_in_both() {
    alias_file_state().condition = alias_file_condition::read_over_changes;
}

void read_alias_file(const char* data_directory, const alias_pair_sink_record& sink) {
    alias_file_state_record& alias_file = alias_file_state();
    alias_file.condition = alias_file_condition::no_file;
    alias_file.lock_failure_told = false;
    recovery_waits = false;
    set_user_notice_told_handler(&remove_told_marks);
    alias_file.byte_order_mark = false;
    alias_file.version = alias_file_version_record{};
    release_held_alias_files();
    alias_file.path.clear();
    if (!data_directory) {
        return;
    }
    try {
        alias_file.path = std::string(data_directory) + "alias.txt";
        alias_file.condition = alias_file_condition::read;
        file_wait_budget_record waits = start_wait_budget();
        read_aliases(sink, true, waits);
    } catch (...) {
        // Memory ran out part way: the start goes on with what is in, and
        // a save must not write over aliases the sink lacks.
        if (!alias_file.path.empty()) {
            alias_file.condition = alias_file_condition::read_in_part;
            file_failure_record failure;
            failure.kind = file_failure_kind::out_of_memory;
            warn_unreadable_at_start(alias_file.path, failure);
        }
    }
}
