// The page's list of aliases: a report-style, owner-data list view with the
// columns "Alias" and "Expansion". Which record each row lists is
// page_rows.h's, which builds on this.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "host_api/host_interface.h"

// Inserts the two columns. False, and the second not tried, when the list
// refuses the first.
bool insert_columns(HWND list);

// The expansion column takes the list's width that the name column leaves,
// so that no horizontal scroll bar shows: a text cut at the list's edge
// shows whole in the tip (label_tip.h). Called whenever the rows change,
// as the vertical scroll bar comes and goes with them.
void fit_columns(HWND list);

// Highlights whole rows, and shows a cut text whole in a tip.
void prepare_alias_list(HWND list);

// The text of a record's cell: its name (column 0) or its expansion; "" for
// no record.
const char* record_cell_text(const alias_record* record, int column);

// The list asks for the text of a cell it draws or hands out, of the row
// that lists record: as much of it as its buffer takes.
void answer_cell_text(NMLVDISPINFOA* request, const alias_record* record);
void answer_cell_text(NMLVDISPINFOW* request, const alias_record* record);

// Sets or clears the selected state of a row; row -1 means every row.
void set_row_selected(HWND list, int row, bool selected);
