// The page's label tips: while the mouse rests on a cell of the list whose
// text the list cuts (by the column's width or the list's edge), a tip over
// the cell shows the text whole. The list view's own label tips
// (LVS_EX_LABELTIP) unfold item labels where the list view offers them; the
// page's tip serves every cell, where the list view offers none.
#pragma once

#include <windows.h>

// Makes the tip and watches the list's mouse moves.
void attach_label_tip(HWND page, HWND list);
// The page is being destroyed: so is its tip. A pop-up made for a child
// window belongs to the child's top-level window (the host's), which would
// keep one tip for every page made.
void destroy_label_tip();
