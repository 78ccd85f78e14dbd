// What a host can do to the plug-in, one step at a time, as data: events,
// lines sent, alias requests through a kept callback, records with null
// pointers, and the preferences page. Tests list steps in tables and run
// them on the reliability variant.
#pragma once

#include <string>

enum class host_action {
    load,                // "load" with a full record
    load_null_record,    // "load" with no record
    load_null_strings,   // "load" whose three strings are null
    load_null_callback,  // "load" whose host_callback is null
    start,
    stop,
    unload,
    event,                 // text names the event
    null_event,            // an event without a name
    line,                  // the user sends text
    keep_callback,         // the host keeps the callback of a registered record
    kept_request,          // "edit_aliasRequest" for command text, line expansion
    request_null_record,   // through the kept callback: no record
    request_null_command,  // a record without command_name
    request_null_text,     // "/addalias" without text
    request_null_name,     // no request name
    open_page,             // the host's preferences window with the page
    hide_page,             // "prefsShow" with code 0
    destroy_page,          // "prefsAction" with code 2
    close_page,            // the preferences window closed
    prefs_null_record,     // text: "prefsShow" or "prefsAction", with no record
    prefs_null_page_name,  // text: the event, code: its code, page_name null
    page_add,              // text and expansion typed, Add pressed
    page_remove,           // row clicked, Remove pressed
    page_clear,            // Clear pressed
    bar_alias_file,        // alias.txt moved away, a directory in its place: it cannot be read
    unbar_alias_file,      // the directory gone, alias.txt back as it was
};

struct host_step_record {
    host_action action;
    std::string text;
    std::string expansion;
    int number;  // a row, or a code
};

host_step_record step(host_action action);
host_step_record event_step(const std::string& name);
host_step_record line_step(const std::string& line);
host_step_record kept_request_step(const std::string& command, const std::string& line);
host_step_record prefs_step(host_action action, const std::string& event, int code = 1);
host_step_record page_add_step(const std::string& name, const std::string& expansion);
host_step_record page_remove_step(int row);

// True for the steps that end in a call of plugin_main, which must answer 0.
bool calls_plugin_main(const host_step_record& step);

// A short description for traces and figures.
std::string describe(const host_step_record& step);
