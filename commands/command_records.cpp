/*
 * Keeps the array of records that announces the management commands to the host, and answers
 * whether a name belongs to one of them. The host is handed pointers into the array, so it is
 * freed only after each record has been unregistered.
 */
#include "commands/command_records.h"

#include <cstring>
#include <iterator>
#include <new>

#include "commands/alias_request_handler.h"
#include "host_api/host_requests.h"

static const char* const command_names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};
constexpr int command_count = static_cast<int>(std::size(command_names));
static char empty_expansion[] = "";

// Exist from register_command_records to unregister_command_records.
static alias_record* command_records = nullptr;

bool is_command_name(const char* name) {
    for (const char* command : command_names) {
        if (ascii_equal_ignoring_case(name, command)) {
            return true;
        }
    }
    return false;
}

// "/ListAlias" passes is_command_name but not this test, which lets /delalias remove an alias
// spelt that way.
bool is_exact_command_name(const char* name) {
    if (!name) {
        return false;
    }
    for (const char* command : command_names) {
        if (std::strcmp(name, command) == 0) {
            return true;
        }
    }
    return false;
}

void register_command_records() {
    // A second call would otherwise lose the first array and register the commands twice.
    if (command_records) {
        return;
    }
    command_records = new (std::nothrow) alias_record[command_count]();
    // Without memory nothing is registered and the pointer stays null, so a later call can try
    // again.
    if (!command_records) {
        return;
    }
    for (int i = 0; i < command_count; ++i) {
        alias_record& record = command_records[i];
        record.name = const_cast<char*>(command_names[i]);  // constant, never released
        record.callback = &alias_callback;
        record.expansion = empty_expansion;
        send_request("editAliasRegister", &record);
    }
}

void unregister_command_records() {
    if (!command_records) {
        return;
    }
    for (int i = 0; i < command_count; ++i) {
        send_request("editAliasUnregister", &command_records[i]);
    }
    delete[] command_records;
    // Makes a repeated call harmless and lets the commands be registered anew.
    command_records = nullptr;
}
