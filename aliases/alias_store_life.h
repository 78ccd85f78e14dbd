// The store's life, one state that every entry point asks first: a command,
// a page action, the late read of alias.txt, the start, the stop and the
// unload. A call out (a host request, the page's watcher, a box) may bring a
// stop, a start or a change back in at any moment; what the state says then
// is what holds.
#pragma once

enum class alias_store_life {
    not_started,  // loaded, no start yet
    starting,     // the start sequence runs: the table is not yet whole
    running,      // the table is whole: changes are made
    stopping,     // the stop sequence runs: nothing more is accepted
    stopped,      // a stop has ended; a start may come again
};

alias_store_life alias_store_life_now();

// A start begins: from not_started or stopped, the life becomes starting.
// Returns the start's number (never 0), or 0 when the store is starting,
// running or stopping already: that start is ignored.
unsigned begin_alias_store_start();
// Whether that start still stands: no stop came since (from inside a call
// out of its own), and no other start.
bool alias_store_start_stands(unsigned start);
// The start's table is whole: the life becomes running, when that start
// stands.
void alias_store_now_running(unsigned start);
// The start that runs now, or that made the table that runs; 0 before any.
unsigned alias_store_current_start();

// A stop begins: from starting or running, the life becomes stopping. False
// when there is nothing to stop, or a stop runs already.
bool begin_alias_store_stop();
// The stop is done: stopped.
void alias_store_now_stopped();
