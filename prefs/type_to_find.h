// Type-to-find in the page's list, as in a file list: the list view gathers
// the characters typed in it (a pause starts anew) and, as the list is
// owner data, asks the page for the row (LVN_ODFINDITEM). The focus and the
// highlight go there, and the boxes follow.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Finds the row whose name begins with the typed text, with or without its
// "/", from the row asked for down in the order shown, from the top again
// when the list asks so (a text with a character the code page lacks
// begins no name), and moves the highlight and the focus mark there itself
// (move_highlight_to). Answers -1: the list has nothing left to do.
LRESULT answer_find_request(const NMLVFINDITEMA* request);
LRESULT answer_find_request(const NMLVFINDITEMW* request);
