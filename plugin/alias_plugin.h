// The one plug-in object and the handlers of the host's lifecycle events.
#pragma once

#include <windows.h>

#include "plugin/host_interface.h"

struct alias_plugin_record {
    HINSTANCE module_handle;
    int broadcast_id;  // 0 before the first "start", -1 after each "stop"
    char* data_directory;
    char* second_string;
    char* third_string;
    bool started;  // between a "start" and its "stop"
};

// Zero when the module is loaded; its constructor and destructor do nothing.
extern alias_plugin_record alias_plugin;

// Writes the identity into the host's record, copies its strings and takes
// host_callback. A null record is ignored; a second "load" replaces the copies.
void on_load(plugin_info_record* record);
// Announces the page, enables broadcasts, loads the alias table and registers
// the management commands. Ignored before "load" and while started.
void on_start();
// Disables broadcasts, releases the aliases and the management commands.
// Ignored while not started.
void on_stop();
// Releases the copies, withdraws the page and drops host_callback; a plug-in
// still started is stopped first, so nothing stays registered.
void on_unload();

// Writes GUID, name, author, version and description, and no other byte.
void write_identity(plugin_info_record* record);

// Answers every broadcast message with 0.
int HOST_CALL broadcast_callback();

// Shows the list of aliases that "/listalias" asks for, in a box of its own
// that fits the screen's work area.
void show_alias_listing();

// Shows what the alias store tells about the alias file, in a warning box.
void show_save_warning(const char* text);
