// The one plug-in object, and its load and unload.
#pragma once

#include <windows.h>

#include "host_api/host_interface.h"

struct alias_plugin_record {
    HINSTANCE module_handle;
    int broadcast_id;  // 0 before the first "start", -1 after each "stop"
    char* data_directory;
    char* second_string;
    char* third_string;
    bool broadcast_enabled;    // broadcast_id is the host's, to be disabled by the stop
    bool unload_when_stopped;  // an "unload" came from inside the stop's requests
};

// Zero when the module is loaded; its constructor and destructor do nothing.
extern alias_plugin_record alias_plugin;

// Writes the identity into the host's record, copies its strings and takes
// host_callback. A null record is ignored; a second "load" replaces the copies.
void on_load(plugin_info_record* record);
// Releases the copies, withdraws the page and drops host_callback; a plug-in
// still started is stopped first, so nothing stays registered. From inside
// a stop's own requests, the stop finishes first (finish_unload_after_stop).
void on_unload();
// The end of a stop: an unload that came from inside it is done now.
void finish_unload_after_stop();
