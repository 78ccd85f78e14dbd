#include "commands/command_records.h"

#include <cstring>
#include <iterator>
#include <new>

#include "commands/alias_request_handler.h"
#include "host_api/host_requests.h"

static const char* const command_names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};
constexpr int command_count = static_cast<int>(std::size(command_names));
static char empty_expansion[] = "";

namespace {

// The four records of one start, and how far the host has them.
struct command_set_record {
    alias_record records[command_count];
    int registered = 0;        // the first this many the host has taken in
    bool registering = false;  // register_command_records is inside a request
    bool withdrawn = false;    // a stop came from inside that request
};

// Exists from register_command_records to unregister_command_records.
command_set_record* command_set = nullptr;

}  // namespace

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

// A stop may come from inside any registration: it lets go of what the host
// took in, and the one being taken in goes as soon as its request returns,
// through the host's function as it was (an unload may have dropped it).
void register_command_records() {
    if (command_set) {
        return;
    }
    command_set_record* set = new (std::nothrow) command_set_record();
    if (!set) {
        return;
    }
    command_set = set;
    set->registering = true;
    for (int i = 0; i < command_count && !set->withdrawn; ++i) {
        alias_record& record = set->records[i];
        record.name = const_cast<char*>(command_names[i]);  // constant, never released
        record.callback = &alias_callback;
        record.expansion = empty_expansion;
        host_callback_fn via = host_callback;
        send_request_through(via, "editAliasRegister", &record);
        if (set->withdrawn) {
            send_request_through(via, "editAliasUnregister", &record);
        } else {
            set->registered = i + 1;
        }
    }
    set->registering = false;
    if (set->withdrawn) {
        delete set;
    }
}

void unregister_command_records() {
    command_set_record* set = command_set;
    if (!set) {
        return;
    }
    // A start from inside these requests makes a set of its own.
    command_set = nullptr;
    host_callback_fn via = host_callback;
    int registered = set->registered;
    set->registered = 0;
    for (int i = 0; i < registered; ++i) {
        send_request_through(via, "editAliasUnregister", &set->records[i]);
    }
    if (set->registering) {
        set->withdrawn = true;
    } else {
        delete set;
    }
}
