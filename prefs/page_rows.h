// The rows of the page's list: the table's own records, in table order or
// in the order of the column the user sorted by. The list is an owner-data
// list view: it holds no texts and asks the page for each cell it draws, so
// that a list of 100,000 aliases shows as fast as one of 10.
//
// The rows never hold a record the store has released: the store tells the
// page of every change once the table is whole and before it releases what
// went (page_alias_table_changed); the page forgets what went, and the rows
// are built again from the table before they are next read.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "aliases/alias_store.h"
#include "host_api/host_interface.h"

// What the shell hands the store (watch_alias_table). A record that took
// the place of one that went keeps its pick and highlight.
void page_alias_table_changed(const alias_table_change_record& change);

// The record of a row, or null for no such row.
const alias_record* row_record(int row);
// The row that lists a record, or -1.
int record_row(const alias_record* record);
// The records of the rows the list highlights, top to bottom.
std::vector<const alias_record*> highlighted_records();
// The record of the first highlighted row from the top, or null.
const alias_record* first_highlighted_record();
// How many rows the list highlights.
int highlighted_count();

// A show: the list lists the table, with the picked alias's row alone
// highlighted.
void fill_alias_list();
// After a change of the table: the list lists it, the rows whose records
// stay keep their highlight, and each of also_highlight is highlighted too.
void sync_alias_list(const std::vector<const alias_record*>& also_highlight = {});
// Gives the record's row the list's focus mark, from which the arrow keys
// move, and scrolls it into view; the highlight stays as it is.
void focus_record_row(const alias_record* record);
// The list got the focus with no row focused: its first row gets the mark.
void focus_first_row_if_none();
// The record of the row below the last highlighted one, or null when the
// highlight reaches the last row: where a Remove leaves the focus mark.
const alias_record* record_after_highlight();
// Gives the last row the focus mark and scrolls it into view.
void focus_last_row();

// The row alone highlighted, with the focus mark, in view, as the list's
// own keys move it; the boxes follow, as for the keys. Where few rows are
// highlighted, their highlight is taken off row by row: the list view of
// Wine takes every row's state in turn to take it off all (50 ms at
// 100,000 rows).
void move_highlight_to(int row);

// Type-to-find: the first row from start down, in the order shown, whose
// name begins with the typed text (name_begins_with_typed), going on from
// the top when wrap is set; -1 for none.
int find_typed_row(const std::string& typed, int start, bool wrap);

// A double-click on a column's divider: the column is made as wide as its
// widest text and its heading, so that neither is cut.
void size_column_to_fit(int column);

// The list lists nothing (a hidden page).
void empty_alias_list();

// Sorts the rows by column 0 (names) or 1 (expansions), letter case aside;
// sorting again by the same column turns the order round. The table's order
// is not touched. The header's arrow shows it where the list has one.
void sort_rows_by(int column);
// The rows go back to table order (a page made afresh).
void forget_row_order();
