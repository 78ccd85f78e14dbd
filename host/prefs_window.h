// The stand-in host's preferences window, hosting the plug-in's "Aliases"
// page as the host application would.
#pragma once

#include <windows.h>

// Where the page goes in the window's client area: below a line that shows
// the title and description the plug-in gave its page.
constexpr int prefs_page_x = 0;
constexpr int prefs_page_y = 28;

// Registers the list-view class, creates the top-level window "Preferences",
// sends "prefsShow" for "Aliases" with code 1, the window as parent_window
// and the page's position, and fits the window around the page. Returns the
// window, shown.
HWND open_preferences_window();

// What closing the window does: "prefsShow" with code 0, "prefsAction" with
// code 2, then the window is destroyed. The title bar's close box, the
// Close button and Escape each do it.
void close_preferences_window(HWND window);

// The window's own keys, before the page sees a message: Escape closes the
// window, unless it is ending the rename of a name in the page's list.
// True when the message was taken.
bool preferences_window_key(HWND window, const MSG& message);

// A message of the thread's loop while the window is open: its own keys
// first, then the page's dialog keys (Tab, Enter). True when it was taken,
// and is not to be dispatched.
bool preferences_window_message(HWND window, MSG& message);

// Opens the window, runs its message loop and returns once the user has
// closed it (the page is hidden and destroyed by then).
void run_preferences_window();
