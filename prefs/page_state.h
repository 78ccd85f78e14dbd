// The state of the preferences page, one set for the module: its window,
// its list and the alias the user picked.
#pragma once

#include <windows.h>

#include <string>

#include "host_api/host_interface.h"

struct page_state_record {
    HWND page_window = nullptr;  // none while no page exists
    HWND list_window = nullptr;  // IDC_ALIAS_LIST, taken anew at every show
    // The alias the boxes show: that of the first row from the top that the
    // list highlighted when the highlight last moved; null for none. Hiding,
    // showing and destroying the page keep it; the table's release of the
    // record forgets it (page_rows.h).
    const alias_record* picked = nullptr;
    // The alias whose label is being edited in place, and then the one whose
    // rename waits for the page's own message; null when it has gone.
    const alias_record* labelled = nullptr;
    HWND label_editor = nullptr;  // the list's edit control of that label
    // The alias whose label is to open in a Unicode edit control, in place
    // of the ANSI one the list began.
    const alias_record* unicode_label = nullptr;
    const alias_record* renaming = nullptr;
    std::wstring new_label;  // as typed
    // A refused rename: its label is edited again, with the typed text, once
    // the box that says why has gone.
    const alias_record* relabel = nullptr;
    std::wstring refused_label;
    // The alias whose label was edited again so: that edit ended by the
    // focus going elsewhere puts the text into the Alias box instead.
    const alias_record* relabelled = nullptr;
    // The row a Remove is to leave the focus mark on: the one below the
    // last row that goes; null for the last row left.
    const alias_record* after_removal = nullptr;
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
// True while the page exists and is shown.
bool page_shown();

// The messages the page posts to itself: a change of the table to show, a
// label edit that ended, a label to open again.
constexpr UINT page_refresh_message = WM_APP + 0x51;
constexpr UINT page_rename_message = WM_APP + 0x52;
constexpr UINT page_label_message = WM_APP + 0x53;  // open_noted_label
// The page's timer that asks again whether a refused rename's label can be
// opened again (page_rename.h).
constexpr UINT_PTR reopen_label_timer = 0x51;
