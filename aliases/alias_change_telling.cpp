#include "aliases/alias_change_telling.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host_api/host_requests.h"

namespace {

// The telling of changes that runs now, and how far it got: what a stop
// from inside one of its call outs needs to know of what the host holds.
struct telling_frame_record {
    told_change_record* current = nullptr;
    size_t unregistered = 0;  // of current's unregister list, sent or being sent
    size_t registered = 0;    // of current's register list, sent or being sent
    alias_record* in_flight = nullptr;  // the record of the request the host is inside
    bool in_flight_registers = false;
    bool withdrawn = false;  // a stop took everything back: the rest is void
};

telling_frame_record* active_frame = nullptr;
// Changes made from inside a call out of the active frame, oldest first.
std::vector<told_change_record> waiting;
unsigned long handed = 0;

alias_table_watcher_fn table_watcher = nullptr;

// What went, kept until the outermost call into the store returns.
struct release_record {
    alias_table_record* table;
    std::vector<alias_record*> records;
};
std::vector<release_record> to_release;
// Room in to_release made for changes not yet released: each change makes
// room for its own before the table changes, so that keeping what went
// never allocates.
size_t release_room_promised = 0;
int store_calls = 0;

void tell_watcher(const alias_record* const* came, size_t came_count, const alias_record* const* went,
                  const alias_record* const* successors, size_t went_count) {
    if (!table_watcher || (came_count == 0 && went_count == 0)) {
        return;
    }
    try {
        table_watcher(alias_table_change_record{came, came_count, went, successors, went_count});
    } catch (...) {
        // The watcher lets go of what went before anything that can fail.
    }
}

// Sends one request of the frame's change. False when a stop from inside
// it withdrew the frame; a record the host was taking in is then let go of
// at once, through the host's function as it was when sent (an unload may
// have dropped it since).
bool send_in_frame(telling_frame_record& frame, const char* request, alias_record* record, bool registers) {
    host_callback_fn via = host_callback;
    frame.in_flight = record;
    frame.in_flight_registers = registers;
    send_request_through(via, request, record);
    frame.in_flight = nullptr;
    if (!frame.withdrawn) {
        return true;
    }
    if (registers) {
        send_request_through(via, "editAliasUnregister", record);
    }
    return false;
}

// Tells the host and the watcher of one change, then keeps what went for
// release. Stops where a stop from inside withdrew the frame: the stop has
// taken care of the rest.
void tell_change(telling_frame_record& frame, told_change_record& told) {
    frame.current = &told;
    frame.unregistered = 0;
    frame.registered = 0;
    while (frame.unregistered < told.unregister.size()) {
        alias_record* record = told.unregister[frame.unregistered++];
        if (!send_in_frame(frame, "editAliasUnregister", record, false)) {
            return;
        }
    }
    while (frame.registered < told.register_.size()) {
        alias_record* record = told.register_[frame.registered++];
        if (!send_in_frame(frame, "editAliasRegister", record, true)) {
            return;
        }
    }
    tell_watcher(told.came.data(), told.came.size(), told.went.data(),
                 told.successors.empty() ? nullptr : told.successors.data(), told.went.size());
    if (frame.withdrawn) {
        return;
    }
    frame.current = nullptr;
    release_when_store_returns(told.table, std::move(told.went));
}

// A request still to be sent, in the order it would be.
struct pending_request_record {
    alias_record* record;
    bool registers;
};

// Calls visit with every request still to be sent: the rest of the frame's
// change, the changes waiting, then not_told.
template <typename visit_fn>
void visit_pending(const telling_frame_record* frame, const told_change_record* not_told, visit_fn visit) {
    auto visit_change = [&](const told_change_record& told, size_t unregistered, size_t registered) {
        for (size_t i = unregistered; i < told.unregister.size(); ++i) {
            visit(pending_request_record{told.unregister[i], false});
        }
        for (size_t i = registered; i < told.register_.size(); ++i) {
            visit(pending_request_record{told.register_[i], true});
        }
    };
    if (frame && frame->current) {
        visit_change(*frame->current, frame->unregistered, frame->registered);
    }
    for (const told_change_record& told : waiting) {
        visit_change(told, 0, 0);
    }
    if (not_told) {
        visit_change(*not_told, 0, 0);
    }
}

// Unregisters, through via, every record the host holds now. The host holds
// what the table holds once every pending request is sent: so it holds now
// each record of the table that no pending request names, and each record
// whose first pending request unregisters it. The one it is inside a
// request for is left to the frame (send_in_frame).
void unregister_held(host_callback_fn via, const telling_frame_record* frame, const told_change_record* not_told) {
    const alias_record* in_flight = frame ? frame->in_flight : nullptr;
    // Nothing changes the table meanwhile: the store is stopping.
    alias_record* const* table = const_cast<alias_record* const*>(alias_records());
    size_t count = alias_count();
    bool any_pending = false;
    visit_pending(frame, not_told, [&](const pending_request_record&) { any_pending = true; });
    if (!any_pending) {
        for (size_t i = 0; i < count; ++i) {
            if (table[i] != in_flight) {
                send_request_through(via, "editAliasUnregister", table[i]);
            }
        }
        return;
    }
    // Whether the first pending request of each record registers it.
    std::unordered_map<const alias_record*, bool> first_registers;
    visit_pending(frame, not_told, [&](const pending_request_record& request) {
        first_registers.emplace(request.record, request.registers);
    });
    for (size_t i = 0; i < count; ++i) {
        if (table[i] != in_flight && first_registers.count(table[i]) == 0) {
            send_request_through(via, "editAliasUnregister", table[i]);
        }
    }
    visit_pending(frame, not_told, [&](const pending_request_record& request) {
        auto first = first_registers.find(request.record);
        if (first == first_registers.end() || first->second || request.record == in_flight) {
            return;
        }
        first_registers.erase(first);  // once
        send_request_through(via, "editAliasUnregister", request.record);
    });
}

// Every record of a change not yet told that went, for the watcher and
// for release.
template <typename visit_fn>
void visit_untold_changes(telling_frame_record* frame, visit_fn visit) {
    if (frame && frame->current) {
        visit(*frame->current);
    }
    for (told_change_record& told : waiting) {
        visit(told);
    }
}

}  // namespace

void watch_alias_table(alias_table_watcher_fn watcher) {
    table_watcher = watcher;
}

alias_table_watcher_fn table_watcher_now() {
    return table_watcher;
}

void note_came(told_change_record& told, alias_record* record) {
    told.register_.push_back(record);
    told.came.push_back(record);
}

void note_went(told_change_record& told, alias_record* record, const alias_record* successor) {
    auto pending = told.register_.empty() ? told.register_.end()
                                          : std::find(told.register_.begin(), told.register_.end(), record);
    if (pending != told.register_.end()) {
        told.register_.erase(pending);
        auto came = std::find(told.came.begin(), told.came.end(), record);
        if (came != told.came.end()) {
            told.came.erase(came);
        }
    } else {
        told.unregister.push_back(record);
    }
    told.went.push_back(record);
    told.successors.push_back(successor);
}

void make_room(told_change_record& told, size_t came, size_t went) {
    told.register_.reserve(told.register_.size() + came);
    told.came.reserve(told.came.size() + came);
    told.unregister.reserve(told.unregister.size() + went);
    told.went.reserve(told.went.size() + went);
    told.successors.reserve(told.successors.size() + went);
}

void make_room_to_tell() {
    if (active_frame) {
        waiting.reserve(waiting.size() + 1);
    }
    to_release.reserve(to_release.size() + release_room_promised + 1);
    ++release_room_promised;
}

bool table_changed(const told_change_record& told) {
    return !told.unregister.empty() || !told.register_.empty() || !told.went.empty();
}

void tell_changes(told_change_record& just_made) {
    ++handed;
    if (active_frame) {
        waiting.push_back(std::move(just_made));
        return;
    }
    telling_frame_record frame;
    active_frame = &frame;
    tell_change(frame, just_made);
    while (!frame.withdrawn && !waiting.empty()) {
        told_change_record told = std::move(waiting.front());
        waiting.erase(waiting.begin());
        tell_change(frame, told);
    }
    if (active_frame == &frame) {
        active_frame = nullptr;
    }
}

unsigned long changes_handed() {
    return handed;
}

void withdraw_table_from_host(const told_change_record* not_told) {
    host_callback_fn via = host_callback;
    telling_frame_record* frame = active_frame;
    try {
        unregister_held(via, frame, not_told);
    } catch (...) {
        // No room to tell what the host holds: it lets go of the whole
        // table, in order, as a stop with nothing pending does.
        for (size_t i = 0; i < alias_count(); ++i) {
            if (!frame || alias_at(i) != frame->in_flight) {
                send_request_through(via, "editAliasUnregister", const_cast<alias_record*>(alias_at(i)));
            }
        }
    }
    // The page forgets every record it may hold: the table's, and those of
    // changes it has not heard of yet. Told in parts, so that nothing is
    // allocated.
    tell_watcher(nullptr, 0, alias_records(), nullptr, alias_count());
    visit_untold_changes(frame, [](told_change_record& told) {
        tell_watcher(nullptr, 0, told.went.data(), nullptr, told.went.size());
    });
    if (not_told) {
        tell_watcher(nullptr, 0, not_told->went.data(), nullptr, not_told->went.size());
    }
    // What is still to be told is void: its records go with the table.
    visit_untold_changes(frame, [](told_change_record& told) {
        release_when_store_returns(told.table, std::move(told.went));
    });
    waiting.clear();
    if (frame) {
        frame->withdrawn = true;
        frame->current = nullptr;
        active_frame = nullptr;
    }
    retire_alias_table();
}

store_call_record::store_call_record() noexcept {
    ++store_calls;
}

store_call_record::~store_call_record() {
    if (--store_calls > 0) {
        return;
    }
    std::vector<release_record> releasing;
    releasing.swap(to_release);
    release_room_promised = 0;
    for (release_record& release : releasing) {
        release_taken_aliases(release.table, release.records);
    }
    destroy_retired_alias_tables();
}

void release_when_store_returns(alias_table_record* table, std::vector<alias_record*>&& records) noexcept {
    if (records.empty()) {
        return;
    }
    if (release_room_promised > 0) {
        --release_room_promised;
    }
    try {
        to_release.push_back(release_record{table, std::move(records)});
    } catch (...) {
        // No room was made for them: a record kept for ever is better than
        // one released while someone may hold it.
    }
}
