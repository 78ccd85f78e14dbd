// The dialog procedure of the preferences page: a click on the list picks an
// alias into the boxes, and the buttons "Add", "Remove" and "Clear" act.
#pragma once

#include <windows.h>

// Answers FALSE to every message, so that the default dialog handling
// applies throughout (no initial focus is set). Nothing is thrown out of it.
INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
