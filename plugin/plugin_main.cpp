// The module's entry points: what the Windows loader and the host call.
#include <windows.h>

#include "aliases/user_notices.h"
#include "plugin/alias_plugin.h"
#include "plugin/start_stop.h"
#include "host_api/host_requests.h"
#include "prefs/prefs_hosting.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    alias_plugin.module_handle = instance;
    return TRUE;
}

static void dispatch_event(const char* event, void* record) {
    if (ascii_equal_ignoring_case(event, "initialLoad")) {
        return;
    }
    if (ascii_equal_ignoring_case(event, "load")) {
        on_load(static_cast<plugin_info_record*>(record));
    } else if (ascii_equal_ignoring_case(event, "start")) {
        on_start();
    } else if (ascii_equal_ignoring_case(event, "stop")) {
        on_stop();
    } else if (ascii_equal_ignoring_case(event, "prefsShow")) {
        prefs_show(static_cast<prefs_page_record*>(record), alias_plugin.module_handle);
    } else if (ascii_equal_ignoring_case(event, "prefsAction")) {
        prefs_action(static_cast<prefs_page_record*>(record));
    } else if (ascii_equal_ignoring_case(event, "unload")) {
        on_unload();
    }
    // "finalUnload" and every other name: nothing.
}

extern "C" int HOST_CALL plugin_main(const char* event, void* record) {
    // A box comes once the event's work is done: a "stop" that arrives
    // through the start's box finds the start complete.
    notice_scope_record scope;
    try {
        dispatch_event(event, record);
    } catch (...) {
        // Nothing may reach the host but the answer 0.
    }
    return 0;
}

extern "C" int HOST_CALL plugin_version() {
    return 1;
}
