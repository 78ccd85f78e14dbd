// The lock of a data folder among the processes of one machine: a named
// kernel object of the system, whose name comes from the folder's full path
// with its letters' case folded, so that every client that names the folder
// in any way takes the same one. It does not depend on any file of the
// folder: what the folder holds (a folder or a link of a lock file's name)
// keeps no client from taking it. The system lets go of it when its holder
// ends, however it ends; a holder that ended without letting go leaves it
// to the next taker, which counts it as taken.
#pragma once

#include "platform/file_ops.h"

// Takes the lock of the folder that holds path, waiting for another holder
// while waits lasts (the time waited is taken from it). cannot_be_made
// where the system has no such object or refuses one.
file_lock_outcome lock_folder(const char* path, file_wait_budget_record& waits, void** lock);
void unlock_folder(void* lock);
