// The page's list of aliases: a report-style list view with the columns
// "Alias" and "Expansion", driven by its own messages.
#pragma once

#include <windows.h>

#include <string>

// Inserts the two columns. False, and the second not tried, when the list
// refuses the first.
bool insert_columns(HWND list);

// Empties the list, then lists every alias of the table in table order (none
// while there is no table). A picked alias is picked again in its new row,
// and that row is selected; a picked alias that has gone leaves no pick.
void fill_alias_list();

// The text of a cell, read into text_buffer_size bytes; "" for no such row.
std::string list_cell_text(HWND list, int row, int column);

// Sets or clears the selected state of a row; row -1 means every row.
void set_row_selected(HWND list, int row, bool selected);
