// What the page's buttons do to the alias table and to the page. Every
// refusal is told in a message box "Error" owned by the page.
#pragma once

#include <windows.h>

// "Add": a new alias from the two boxes, or a new expansion for the alias
// the alias box names. Then the list shows the table again.
void add_from_boxes(HWND page);

// "Remove": deletes the alias of the picked row. Then the list shows the
// table again and nothing is picked.
void remove_picked_alias(HWND page);

// A label edited in place on row: a new name renames the row's alias, with
// the checks of Add and refused when another alias has the name; it moves
// to the end like any changed alias. A null label (Escape) or the name
// unchanged does nothing. The list always keeps the label the page gives it.
void rename_row_alias(HWND page, int row, const char* label);

// Empties both boxes, deselects every row and forgets the pick.
void clear_page(HWND page);
