// The box that "/listalias" shows.
#pragma once

#include <windows.h>

// Shows the list of aliases that "/listalias" asks for, in a box of its own
// that fits the screen's work area.
void show_alias_listing(HWND owner);
