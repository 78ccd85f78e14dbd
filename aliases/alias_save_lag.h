// When the alias file lags the table, and what a save that fails tells: the
// last save failed (or waits for a held alias.txt), so the table holds
// changes the file lacks; only the first failure of a run is told, and a
// save that works ends the run. The stop's last save looks here.
#pragma once

#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "platform/file_wait.h"

// The start: the file is as the table, with nothing to save.
void forget_save_lag();
// A change is in the table, not yet saved: a stop from inside its call out
// saves it before the table goes.
void note_change_unsaved();
// Whether the table holds what the file lacks: the last save failed, or a
// change was made since it.
bool table_ahead_of_file();

// An alias of that name went from the table, and none of the name took its
// place: the stop's recovery file leaves it out of alias.txt's aliases too,
// until a save that works. Never throws: without memory the name is not
// kept, and the recovery file may bring it back.
void note_name_gone(const char* name) noexcept;
// The names of the aliases the session took away since the last save that
// worked, as they were given.
const std::vector<std::string>& names_gone_since_save();

// Writes the whole table (write_alias_file). False when it failed, with
// what failed in *failure when asked: the file lags until a later save
// works. Without a data directory or a table, nothing is written.
bool save_table(file_wait_budget_record& waits, file_failure_record* failure = nullptr);
// A save held up while another program holds alias.txt, unread: the change
// stays in the table, the file lags it (the next change, or the stop,
// saves), and the first of a run is told, as a failed save is.
void hold_up_save(const file_failure_record& failure);
