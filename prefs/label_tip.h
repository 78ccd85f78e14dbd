// The page's label tips: while the mouse rests on a cell of the list whose
// text the list cuts (by the column's width or the list's edge), a tip over
// the cell shows the text whole. The list view's own label tips
// (LVS_EX_LABELTIP) unfold item labels where the list view offers them; the
// page's tip serves every cell, where the list view offers none.
#pragma once

#include <windows.h>

// Makes the tip and watches the list's mouse moves; the page owns the tip,
// so it goes with the page.
void attach_label_tip(HWND page, HWND list);
