// The plug-in's page as the user waits for it: from the host's "prefsShow"
// to a list with every alias, drawn, in the stand-in host's preferences
// window, the first time and again after a hide.
#pragma once

#include <cstddef>

struct page_timing_record {
    // Opening the host's window, its "prefsShow" included, to the list drawn.
    double first_show_s = 0;
    // "prefsShow" after a hide of the same page to the list drawn again.
    double show_again_s = 0;
    // The host's part of the first show alone: an empty top-level window of
    // the same size and style created, shown and drawn.
    double host_window_s = 0;
    // The user's steps on the shown page, each to the list drawn again: a
    // click on the name column's header (sort), on it again (the order
    // turned round), on the expansion column's; End and Home in the list;
    // a key of type-to-find: the slowest of the keys that type the last
    // row's name, each to the list drawn again with the row found; Ctrl+Z
    // after Ctrl+A and Delete removed every alias (the question answered
    // Yes).
    double sort_by_name_s = 0;
    double reverse_s = 0;
    double sort_by_expansion_s = 0;
    double end_key_s = 0;
    double home_key_s = 0;
    double find_key_s = 0;
    double undo_remove_all_s = 0;
};

// Opens the window, shows, hides and shows the page again, takes the steps
// above, then closes the window; then times an empty window like the
// host's. False when the list did not hold rows rows each time.
bool time_page_shows(size_t rows, page_timing_record& timing);
