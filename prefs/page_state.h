// The state of the preferences page, one set for the module: its window,
// its list and the row the user picked.
#pragma once

#include <windows.h>

#include <string>

// Every text the page reads, from a box or a list cell, is read into this
// many bytes, its zero byte included: longer texts are cut.
constexpr int text_buffer_size = 32600;

struct page_state_record {
    HWND page_window = nullptr;  // none while no page exists
    HWND list_window = nullptr;  // IDC_ALIAS_LIST, taken anew at every show
    // The row the user last clicked, -1 for none. Hiding, showing and
    // destroying the page keep it.
    int selected_item = -1;
    // The alias name of that row: when the list is filled afresh, the pick
    // follows its alias to its new row.
    std::string picked_name;
};

extern page_state_record page_state;

// True while the page exists. A page whose window has gone with its parent
// counts as none, and is forgotten.
bool page_exists();
