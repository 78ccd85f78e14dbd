#include "commands/alias_request_handler.h"

#include <cstring>
#include <string>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "commands/alias_arguments.h"
#include "commands/alias_listing.h"
#include "commands/command_records.h"
#include "host_api/host_requests.h"

constexpr int answer_sent = 0;     // text holds the expansion
constexpr int answer_handled = 1;  // text unchanged

namespace {

struct management_arguments_record {
    std::string name;  // with its leading "/"
    std::string rest;
};

}  // namespace

// The checks every management command makes first.
static bool parse_management_line(const char* text, management_arguments_record& arguments) {
    if (!parse_alias_arguments(text, arguments.name, arguments.rest)) {
        return false;
    }
    return !arguments.rest.empty() && !is_exact_command_name(arguments.name.c_str());
}

// A command's name in any letter case is never made an alias: it would be
// handed over as that command, or take the command's place after a restart.
static void add_alias_command(const management_arguments_record& arguments) {
    if (is_command_name(arguments.name.c_str()) || find_alias(arguments.name.c_str())) {
        return;
    }
    add_alias(arguments.name.c_str(), arguments.rest.c_str());
}

// An alias of a command's name in another letter case (from an older alias
// file) can still be deleted.
static void delete_alias_command(const management_arguments_record& arguments) {
    if (arguments.rest != "confirm") {
        return;
    }
    remove_alias(arguments.name.c_str());
}

// Never removes an alias that it could not add again.
static void edit_alias_command(const management_arguments_record& arguments) {
    if (is_command_name(arguments.name.c_str())) {
        return;
    }
    replace_alias(arguments.name.c_str(), arguments.name.c_str(), arguments.rest.c_str());
}

static int run_management_command(void (*command)(const management_arguments_record&),
                                  const char* text) {
    management_arguments_record arguments;
    if (parse_management_line(text, arguments)) {
        command(arguments);
    }
    return answer_handled;
}

static int expand_alias(const char* command_name, char* text) {
    const alias_record* alias = find_alias(command_name);
    if (!alias) {
        return answer_handled;
    }
    size_t size = std::strlen(alias->expansion);
    if (!text || size > expansion_copy_limit) {
        return answer_handled;
    }
    std::memcpy(text, alias->expansion, size + 1);
    return answer_sent;
}

int handle_alias_request(const char* request, alias_request_record* record) {
    if (!ascii_equal_ignoring_case(request, "edit_aliasRequest") || !record ||
        !record->command_name) {
        return answer_handled;
    }
    // The commands are told by name in any letter case: the host passes the
    // first registered name that matches the typed one so, which may be an
    // alias's ("/ListAlias" from an older alias file). Such an alias never
    // takes the command's place.
    const char* command_name = record->command_name;
    if (ascii_equal_ignoring_case(command_name, "/addalias")) {
        return run_management_command(&add_alias_command, record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/delalias")) {
        return run_management_command(&delete_alias_command, record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/edalias")) {
        return run_management_command(&edit_alias_command, record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/listalias")) {
        present_alias_listing();
        return answer_handled;
    }
    return expand_alias(command_name, record->text);
}

int HOST_CALL alias_callback(void*, void*, const char* request, void* record) {
    // What the command found to tell is shown once it is done.
    notice_scope_record scope;
    try {
        read_unread_alias_file();
        return handle_alias_request(request, static_cast<alias_request_record*>(record));
    } catch (...) {
        return answer_handled;
    }
}
