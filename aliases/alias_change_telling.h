// How the store tells the host and the watcher of a change once the table
// is whole, and when it releases what went. A call out (a registration, an
// unregistration, the watcher) may come back into the store: a change made
// there waits its turn and is told after the one being told, in order; a
// stop made there takes everything back from the host at once
// (withdraw_table_from_host). Records are released only when the outermost
// call into the store returns, so that nothing a caller still reads is
// released under it.
#pragma once

#include <cstddef>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "host_api/host_interface.h"

// What one change has still to tell the host and the watcher, and the
// records it may release once they have let go.
struct told_change_record {
    alias_table_record* table = alias_table_in_service();  // whose records these are
    std::vector<alias_record*> unregister;  // in this order, first
    std::vector<alias_record*> register_;   // then these, in this order
    std::vector<alias_record*> came;
    std::vector<alias_record*> went;
    std::vector<const alias_record*> successors;  // one for each of went, or none at all
};

// A record comes in: the host is to take it.
void note_came(told_change_record& told, alias_record* record);
// A record went out, successor (or null) in its place. One that waits to be
// registered in this change the host never had: it is only dropped.
void note_went(told_change_record& told, alias_record* record, const alias_record* successor);
// Room for what a change of came records in and went records out notes,
// made before the table changes, so that noting cannot fail.
void make_room(told_change_record& told, size_t came, size_t went);
// Room for a change to wait its turn when another is being told, and to
// keep what goes until the store returns, made before the table changes:
// telling never allocates.
void make_room_to_tell();
// Whether the host or the watcher has anything to hear of told.
bool table_changed(const told_change_record& told);

// Tells the host and the watcher of the change just made, then of every
// change made from inside their call outs, in order. From inside a call out,
// the change waits its turn. Nothing here changes the table.
void tell_changes(told_change_record& just_made);
// How many changes were handed to tell_changes so far: a caller that sees
// more than its own knows another change came from inside its call outs.
unsigned long changes_handed();

// The stop: every record of the table that the host holds now is
// unregistered, in table order, then those of changes not yet told that it
// still holds; a record the host is taking in at this moment is
// unregistered as soon as that call returns; registrations not yet sent
// are never sent. The watcher hears that every record went. The table is
// retired (a start from inside a call out gets a new one) and released with
// all it held once the outermost call into the store returns. not_told is a
// change the stop made itself and told no one of (the late read), or null.
void withdraw_table_from_host(const told_change_record* not_told);

// One call into the store. The outermost one's end releases what went and
// the retired tables. Never throws.
struct store_call_record {
    store_call_record() noexcept;
    ~store_call_record();
    store_call_record(const store_call_record&) = delete;
    store_call_record& operator=(const store_call_record&) = delete;
};
// Keeps records of table for release at the outermost call's end.
void release_when_store_returns(alias_table_record* table, std::vector<alias_record*>&& records) noexcept;

// The watcher the store tells (watch_alias_table).
alias_table_watcher_fn table_watcher_now();
