// Renaming an alias in place, in its row's label. The list's notification
// that the edit ended only notes the row's alias and the text; the rename,
// its save and any box come from a message the page posts to itself, once
// the list has closed its edit.
#pragma once

#include <windows.h>

// F2: edits the label of the focused row when it is highlighted, else of the
// first highlighted row.
void edit_highlighted_label(HWND page);

// The list began a label edit on row; false lets it. Whatever began it
// (F2, a slow second click, a message to the list), the label is edited in
// a Unicode edit control: an edit in an ANSI one is refused, and the label
// opened again in a Unicode one (open_noted_label).
bool label_edit_begins(HWND list, int row);
// The page's message after a refused ANSI edit: the label of its alias, if
// it is still listed, is opened in a Unicode edit control.
void open_noted_label(HWND page);
// The list ended the label edit with its own copy of the text, label; null
// for Escape. The text is read again as Unicode from the edit control while
// it is there, so that a character the code page lacks is told, never
// stored as "?". Posts the rename.
void label_edit_ends(HWND page, const wchar_t* label);

// The posted rename: a new name renames the alias, with the checks of Add,
// and refused when another alias has the name; the alias moves to the end
// like any changed alias, and its row gets the list's focus. The same name,
// or Escape, does nothing. A refusal is told, and the label is edited again
// with the typed text once the box has gone (reopen_refused_label).
void rename_noted_alias(HWND page);

// After the boxes of a message: once no box is over the page's window any
// more and that window is the active one, the refused rename's label is
// edited again, with the focus in it and the typed text selected. While a
// box is up, or the user is in another window, it waits (a timer of the
// page's asks again). A label so opened that loses the focus to another
// window waits in the same way for the user to come back.
void reopen_refused_label(HWND page);
