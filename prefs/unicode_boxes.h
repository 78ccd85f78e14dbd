// The page's two text boxes as Unicode windows, and their texts in the
// host's code page. A box made from the page's template is an ANSI window,
// which turns a character outside the Windows ANSI code page into "?" as it
// is typed; a Unicode box keeps it, so that the page can say which one it
// cannot store.
#pragma once

#include <windows.h>

#include <string>

#include "prefs/code_page_text.h"

// Puts a Unicode edit box in the place of the page's box id: the same id,
// styles, place, font and tab order, and the same text.
void make_unicode_box(HWND page, int id);

// The box's whole text, read as Unicode and narrowed.
ansi_box_text_record read_ansi_box_text(HWND page, int id);
