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

// Empties both boxes, deselects the picked row (every row when none is
// picked) and forgets the pick.
void clear_page(HWND page);
