// The state of the preferences page, one set for the module: its window,
// its list and the row the user picked.
#pragma once

#include <windows.h>

#include <string>

struct page_state_record {
    HWND page_window = nullptr;  // none while no page exists
    HWND list_window = nullptr;  // IDC_ALIAS_LIST, taken anew at every show
    // The row the page acts on: the first row from the top that the list
    // highlights, however the highlight got there; -1 for none. Hiding,
    // showing and destroying the page keep it.
    int selected_item = -1;
    // The alias name of that row: when the list is filled afresh, the pick
    // follows its alias to its new row.
    std::string picked_name;
    // Above 0 while the page itself changes the list's rows or selection:
    // those changes are no pick.
    int own_list_changes = 0;
};

extern page_state_record page_state;

// Counts the page's own changes of the list for as long as it lives.
struct own_list_change_record {
    own_list_change_record() { ++page_state.own_list_changes; }
    ~own_list_change_record() { --page_state.own_list_changes; }
    own_list_change_record(const own_list_change_record&) = delete;
    own_list_change_record& operator=(const own_list_change_record&) = delete;
};

// True while the page exists. A page whose window has gone with its parent
// counts as none, and is forgotten.
bool page_exists();
