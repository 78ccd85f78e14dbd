#include "prefs/prefs_hosting.h"

#include "plugin/host_requests.h"

static char page_name[] = "Aliases";

void declare_page() {
    prefs_init_record record = {sizeof(prefs_init_record), 1, page_name, 0};
    send_request("prefsInitialize", &record);
}

void prefs_show(prefs_page_record*) {}

void prefs_action(prefs_page_record*) {}

void remove_page() {}
