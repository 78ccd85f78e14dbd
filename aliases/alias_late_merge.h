// The late read: alias.txt, which the start could not read (another program
// held it), is read again at the next change, and its aliases go ahead of
// the session's.
#pragma once

#include "aliases/alias_change_telling.h"
#include "aliases/alias_file.h"
#include "platform/file_wait.h"

// What the late read found of alias.txt.
struct caught_up_record {
    // It still could not be read, and another program holds it, sharing
    // nothing: a save would first have to keep it aside, which the same
    // hold prevents, after waiting for it once more.
    bool held = false;
    file_failure_record failure;  // of the read
};

// When alias.txt waits to be read, reads it again (short waits: this is the
// host's thread) and puts its aliases ahead of the table's, but for those of
// a name the table has: the session's alias is the later change, and the
// file's own text of such a name is kept aside by the next save, with a box.
// The host is to hear of the new order in told: every record unregistered,
// then all registered in the table's order. Inside a call out too: the
// change waits its turn and is told in order. Never throws.
caught_up_record catch_up_with_file(told_change_record& told, file_wait_budget_record& waits) noexcept;
