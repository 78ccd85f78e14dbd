// The dialog procedure of the preferences page: the row the list highlights
// is picked and its alias shown in the boxes, a label edited in place renames
// its alias, the list's keys and header act, and the buttons "Add", "Remove"
// and "Clear" act.
#pragma once

#include <windows.h>

// Answers FALSE to every message but the list's notifications that want an
// answer, which it gives explicitly (DWLP_MSGRESULT); no initial focus is
// set. Nothing is thrown out of it.
INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
