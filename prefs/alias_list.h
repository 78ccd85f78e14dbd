// The page's list of aliases: a report-style list view with the columns
// "Alias" and "Expansion", driven by its own messages.
#pragma once

#include <windows.h>

#include <string>

#include "host_api/host_interface.h"

// Inserts the two columns. False, and the second not tried, when the list
// refuses the first.
bool insert_columns(HWND list);

// Highlights whole rows, and shows a cut text whole in a tip.
void prepare_alias_list(HWND list);

// Empties the list, then lists every alias of the table in table order (none
// while there is no table). A picked alias is picked again in its new row,
// and that row is selected; a picked alias that has gone leaves no pick.
void fill_alias_list();

// The whole text of a cell; "" for no such row.
std::string list_cell_text(HWND list, int row, int column);

// The alias of the table that a row of the page's list names, or null (none
// for -1, or the alias has gone since the list was filled).
const alias_record* alias_of_row(int row);

// Sets or clears the selected state of a row; row -1 means every row.
void set_row_selected(HWND list, int row, bool selected);
