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
};

// Opens the window, shows, hides and shows the page again, then closes the
// window; then times an empty window like the host's. False when the list
// did not hold rows rows each time.
bool time_page_shows(size_t rows, page_timing_record& timing);
