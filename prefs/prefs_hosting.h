// The "Aliases" page in the host's preferences window: announced at start,
// shown and hidden on "prefsShow", destroyed on "prefsAction" and at unload.
#pragma once

#include <windows.h>

#include "host_api/host_interface.h"

// "prefsInitialize" with the page name "Aliases".
void declare_page();
// For the page "Aliases" only: writes the page's title and description into
// the host's record, then shows the page (code 1: created on the first show,
// its list filled afresh from the table) or hides it (code 0). The page's
// template is taken from module, the plug-in's own module.
void prefs_show(prefs_page_record* record, HINSTANCE module);
// Codes 0 and 2 withdraw and destroy the page, whichever page they name.
void prefs_action(prefs_page_record* record);
// Withdraws ("dialogRemove") and destroys the page when one exists.
void remove_page();
// Brings a shown page's list in line with the table, which the start and
// stop sequences make and release (the page learns of each change of the
// table through page_alias_table_changing, page_rows.h, and shows it once
// the work is done).
void refresh_page_list();
