// The stand-in host: plays the host application for aliases.dll. It loads
// the module, sends events, serves the plug-in's requests (a registry of
// commands, broadcast ids, the preferences page's window) and records every
// request with a copy of its record's bytes and strings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/command_registry.h"
#include "host_api/host_interface.h"

struct host_request_log_record {
    std::string guid;
    std::string request;
    const void* record;               // the address the plug-in passed
    std::vector<unsigned char> bytes;  // the record's bytes at the request
    std::string name;                  // alias_record: its name
    std::string expansion;             // alias_record: its expansion
    std::string page_name;             // prefs_init_record: its page name
    int answer;
};

struct registered_command_record {
    std::string name;
    alias_record* record;
};

inline const void* registry_key(const registered_command_record& command) {
    return command.record;
}

// One "prefsShow" or "prefsAction" the host sent, as it filled the record.
struct prefs_event_log_record {
    std::string event;
    int code;
    std::string page_name;
    window_handle parent_window;
    int x;
    int y;
};

typedef int(HOST_CALL* plugin_main_fn)(const char* event, void* record);
typedef int(HOST_CALL* plugin_version_fn)();

// Room the host gives plugin_description in its load record.
constexpr size_t host_description_room = 256;
// Room the host gives its prefs_page_record: the plug-in's 1188 bytes and
// more of the host's own after them.
constexpr size_t host_prefs_record_room = sizeof(prefs_page_record) + 64;
// The host's buffer for a sent line: what its message editor can hold.
constexpr size_t host_text_buffer_size = 32768;

struct stand_in_host_record {
    HMODULE module = nullptr;
    plugin_main_fn plugin_main = nullptr;
    plugin_version_fn plugin_version = nullptr;

    std::vector<host_request_log_record> requests;
    bool log_requests = true;  // false: requests holds nothing (a program's long run)
    command_registry<registered_command_record> commands;  // in order of registration
    std::vector<int> broadcast_ids;                   // enabled and not yet disabled
    int next_broadcast_id = 41;
    bool refuse_registrations = false;
    // Breaches of the protocol seen: a wrong GUID, an unknown request, an
    // unregister of a record that is not registered, a record registered twice.
    std::vector<std::string> faults;
    window_handle page_window = nullptr;  // from "dialogAdd" to "dialogRemove"
    // A host that handles its window messages while it takes a record in or
    // lets one go, as a client that redraws its windows there: inside each
    // "editAliasRegister" and "editAliasUnregister" the page is drawn, every
    // row's texts are read, and the messages posted meanwhile are handed
    // out. A row that names no alias the host was ever given is a fault.
    bool handle_messages_in_registrations = false;
    int messages_handled_in_registrations = 0;  // rounds so far
    std::vector<std::string> names_given;        // every alias name the host was given
    bool trace = false;                   // print each request to stdout

    // The load record and the strings it points to, owned by the host.
    std::vector<unsigned char> load_record;
    std::string data_directory;
    std::string second_string = "second";
    std::string third_string = "third";

    // The record of the latest "prefsShow" or "prefsAction", the page name it
    // points to, and every such event sent.
    std::vector<unsigned char> prefs_record;
    std::string prefs_page_name;
    std::vector<prefs_event_log_record> prefs_events;
};

extern stand_in_host_record stand_in_host;

// LoadLibrary and GetProcAddress of both exports; false when any is missing.
bool load_plugin_module(const char* dll_path);
// FreeLibrary, so that the next load starts from fresh module state.
void free_plugin_module();
// The path of a file of that name beside the running program.
std::string file_beside_program(const std::string& name);
// The path of aliases.dll beside the running program.
std::string plugin_path_beside_program();

// plugin_main with an event; returns its answer.
int send_event(const char* event, void* record = nullptr);
// Fills a load record (every byte 0xCC first, then the three strings and
// the host's function, serve_request unless another is given) and sends
// "load" with it.
int send_load(const std::string& data_directory, host_callback_fn callback = nullptr);
plugin_info_record* host_load_record();

// Fills a fresh prefs_page_record (every byte 0xCC, then code, page_name,
// parent_window, x and y; a null page_name is passed as null) and sends event
// ("prefsShow" or "prefsAction") with it; returns the answer.
int send_prefs_event(const char* event, int code, window_handle parent = nullptr, int x = 0, int y = 0,
                     const char* page_name = "Aliases");
prefs_page_record* host_prefs_record();

// The host's function, handed over in the load record.
int HOST_CALL serve_request(const char* guid, const char* request, void* record);

// The first registered command whose name matches, ASCII case ignored but
// for the second byte of a double-byte character, as the plug-in compares
// (ascii_equal_ignoring_case); null if none.
const registered_command_record* find_command(const std::string& name);

// What became of a line the user sent.
struct sent_line_record {
    bool to_plugin;     // its first word is a registered command
    int answer;         // the callback's answer, when to_plugin
    std::string sent;   // the line the host sends; empty when nothing is sent
};

// Sends a line as the host does: a registered command's callback gets
// "edit_aliasRequest" with the command's name and a buffer holding the line.
sent_line_record send_line(const std::string& line);

// Calls the callback of the first registered command with any request name
// and command name, as a host that passes names as typed might.
int send_alias_request(const char* request, alias_request_record* record);

std::vector<std::string> request_names();
void clear_requests();
