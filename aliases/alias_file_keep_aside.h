// Keeping a file aside, never writing over it: moved to the first free
// kept name (alias_file_names.h), with a record beside it
// (kept_file_record.h) that this client holds until the box that names the
// kept file has been shown.
#pragma once

#include <string>

#include "aliases/alias_file.h"
#include "aliases/kept_file_record.h"

// Moves from to the first free name of alias.txt.unread, alias.txt.unread.2,
// ..., named in aside (the name really made): free when neither it nor its
// record's name is taken. The move fails when anything is at the name, a
// link that leads nowhere included, and the next name is tried: nothing
// there is opened or written over. A from that is no file of its own (a
// link) is never moved. True when from is out of the way
// (or was never there); false, with what failed in *failure, when the move
// failed.
//
// Before the move the record, aside + ".untold", says why (reason) and by
// which client; it is made with exclusive create and held open, so that
// while this client lives no other start tells it. *mark names it when it
// was made, and the box that names the kept file clears it
// (remove_told_marks), so that a crash between the move and the box leaves
// a box for the next start to show.
bool keep_aside(const std::string& from, kept_file_reason reason, std::string* aside, std::string* mark,
                file_failure_record* failure, file_wait_budget_record& waits);

// The told handler of the notices: deletes each record of marks (one path a
// line), which keep_aside made or a start took over, and lets go of it.
void remove_told_marks(const std::string& marks);
