/*
 * Keeps the page's one state; both queries first drop the handles of a window Windows has already
 * destroyed.
 */
#include "prefs/page_state.h"

page_state_record page_state;

bool page_exists() {
    if (page_state.page_window && !IsWindow(page_state.page_window)) {
        page_state.page_window = nullptr;
        page_state.list_window = nullptr;
    }
    return page_state.page_window != nullptr;
}

bool page_shown() {
    return page_exists() && (GetWindowLongA(page_state.page_window, GWL_STYLE) & WS_VISIBLE);
}
