// The page's keys outside the list: Enter in the Alias or Expansion box
// presses Add, unless the host's window has a default button of its own
// that Enter presses there; Ctrl+Z on a box or a button brings back the
// last removal (in a box, once the box has no typing of its own to undo).
#pragma once

#include <windows.h>

// Watches the keys of the page's boxes and buttons.
void watch_page_keys(HWND page);

// True when Enter in a box is the page's to take: no window that holds the
// page, up to its top-level window, is a dialog with a default button shown
// and enabled, as a property sheet's OK is.
bool enter_is_the_pages(HWND page);

// True while Ctrl is held down.
bool control_key_down();
