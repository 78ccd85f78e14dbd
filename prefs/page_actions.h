// What the page's buttons do to the alias table and to the page. Every
// refusal is told in a box "Error" over the page (page_notices.h).
#pragma once

#include <windows.h>

#include "prefs/typed_name.h"

// "Add": a new alias from the two boxes, or a new expansion for the alias
// the alias box names. Then the list shows the table again.
void add_from_boxes(HWND page);

// Why a name cannot be an alias's, in the words of Add's refusals, or null
// for a name that can be used.
const char* name_refusal(const typed_name_record& name);

// A pick: the first highlighted row from the top is picked, and the boxes
// show its alias, whole; no highlight empties them.
void pick_highlighted_row(HWND page);

// Empties both boxes, deselects every row and forgets the pick.
void clear_page(HWND page);
