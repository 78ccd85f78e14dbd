// The dialog procedure of the preferences page: the row the list highlights
// is picked and its alias shown in the boxes, a label edited in place renames
// its alias, and the buttons "Add", "Remove" and "Clear" act.
#pragma once

#include <windows.h>

// Answers FALSE to every message, so that the default dialog handling
// applies throughout (no initial focus is set). Nothing is thrown out of it.
INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
