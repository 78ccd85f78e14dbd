// The page's message boxes: each owned by the page's window and centred
// over the page, kept inside the work area, as the boxes of a window's own
// are. A plain message box is centred on the screen, away from the page.
#pragma once

#include <windows.h>

// MessageBoxA owned by page, centred over it; its answer. The focus goes
// back where it was once the box has gone.
int show_box_over_page(HWND page, const char* text, const char* title, UINT flags);
