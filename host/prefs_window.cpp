#include "host/prefs_window.h"

#include <cstdio>

void run_preferences_window() {
    std::puts("(the preferences window is not built yet)");
}
