// The stop's last save: the table is about to go, so what the file lacks is
// written once more, and when that fails too, to a recovery file in the
// user's folder for temporary files, which one notice names.
#pragma once

// One more save when the last one failed or a change is unsaved, so that a
// fault gone by then costs nothing (the stop runs it before the table
// empties). When that save fails too, every alias, the file's with the
// session's, goes to a recovery file of its own, and one notice names it
// and the reason.
void save_lagging_aliases();
