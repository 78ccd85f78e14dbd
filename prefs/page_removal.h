// Remove and its undo: the highlighted rows' aliases go in one step of the
// table with one save, and Ctrl+Z brings back those of the last removal.
#pragma once

#include <windows.h>

// "Remove" (and Delete in the list): removes the alias of every highlighted
// row. Then nothing is highlighted or picked, and the boxes are empty.
void remove_highlighted_aliases(HWND page);

// Ctrl+Z: appends the aliases of the last removal at the end of the table,
// in the order they had, with one save, highlights them (up to a thousand)
// and shows the first. A name that
// another alias has taken since stays out, and is told. Nothing to bring
// back does nothing.
void undo_last_removal(HWND page);
// True when a removal can be undone.
bool removal_undoable();
// The page is gone: its removals can no longer be undone.
void forget_last_removal();
