// The "Aliases" page in the host's preferences window: announced at start,
// shown and hidden on "prefsShow", destroyed on "prefsAction" and at unload.
#pragma once

#include "plugin/host_interface.h"

// "prefsInitialize" with the page name "Aliases".
void declare_page();
void prefs_show(prefs_page_record* record);
void prefs_action(prefs_page_record* record);
// Withdraws ("dialogRemove") and destroys the page when one exists.
void remove_page();
