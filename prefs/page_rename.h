// Renaming an alias in place, in its row's label. The list's notification
// that the edit ended only notes the row's alias and the text; the rename,
// its save and any box come from a message the page posts to itself, once
// the list has closed its edit.
#pragma once

#include <windows.h>

// F2: edits the label of the focused row when it is highlighted, else of the
// first highlighted row.
void edit_highlighted_label(HWND page);

// The list began a label edit on row; false lets it.
bool label_edit_begins(int row);
// The list ended the label edit; label is null for Escape. Posts the rename.
void label_edit_ends(HWND page, const char* label);

// The posted rename: a new name renames the alias, with the checks of Add,
// and refused when another alias has the name; the alias moves to the end
// like any changed alias. The same name, or Escape, does nothing. A refusal
// is told, and the label is edited again with the typed text once the box
// has gone (reopen_refused_label).
void rename_noted_alias(HWND page);

// After the boxes of a message: the refused rename's label edit, again.
void reopen_refused_label(HWND page);
