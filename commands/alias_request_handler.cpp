#include "commands/alias_request_handler.h"

#include <cstring>
#include <string>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "commands/alias_arguments.h"
#include "commands/alias_listing.h"
#include "commands/alias_name_rule.h"
#include "commands/command_records.h"
#include "host_api/host_requests.h"
#include "host_api/whole_characters.h"

constexpr int answer_sent = 0;     // text holds the expansion
constexpr int answer_handled = 1;  // text unchanged

namespace {

struct management_arguments_record {
    const char* command;  // as the user reads it: "/addalias"
    bool complete;        // a name, a space and a rest that is not empty
    std::string name;     // with its leading "/"; "" when none was typed
    std::string rest;
};

}  // namespace

// Every refusal of a command is told in a box once the command is done.
static void refuse(const std::string& why) {
    post_user_notice(notice_kind::warning, why, "The command was refused.");
}

// A command to type is never broken across two lines of the box, which
// wraps its text at a width of its own: it has a line of its own.
static std::string then_type(const std::string& sentence, const std::string& command) {
    return sentence + "\n" + command;
}

// 40000 as "40,000".
static std::string grouped_number(size_t number) {
    std::string digits = std::to_string(number);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// The name without its "/", as a box quotes it.
static std::string bare_name(const std::string& name) {
    return whole_characters_text(name.substr(1));
}

// The checks that adding and editing share before the store is asked: a
// name and a text, a name that may be an alias's. True when they pass.
static bool check_new_alias(const management_arguments_record& arguments) {
    if (!arguments.complete) {
        refuse(then_type(std::string(arguments.command) + " needs a name and a text:",
                         std::string(arguments.command) + " NAME TEXT"));
        return false;
    }
    name_refusal refusal = alias_name_refusal(arguments.name);
    if (refusal != name_refusal::none) {
        refuse(name_refusal_reason(refusal, arguments.name));
        return false;
    }
    return true;
}

// What the store refused, told as for this command.
static void refuse_change(const management_arguments_record& arguments, const alias_change_outcome_record& outcome) {
    switch (outcome.refusal) {
    case alias_change_refusal::none:
        return;
    case alias_change_refusal::name_taken:
        refuse(then_type(stored_alias_refusal_reason(outcome, arguments.name) + " To give it a new text:",
                         "/edalias " + bare_name(outcome.holder_name) + " TEXT"));
        return;
    case alias_change_refusal::name_not_storable:
    case alias_change_refusal::text_not_storable:
        refuse(stored_alias_refusal_reason(outcome, arguments.name));
        return;
    case alias_change_refusal::no_such_alias:
        refuse("No alias is named " + whole_characters_text(arguments.name));
        return;
    case alias_change_refusal::not_running:
        refuse(whole_characters_text(arguments.name) + " was not changed. " +
               stored_alias_refusal_reason(outcome, arguments.name));
        return;
    case alias_change_refusal::out_of_memory:
        refuse(whole_characters_text(arguments.name) + " could not be changed: the plug-in ran out of memory.");
        return;
    }
}

// A command's name in any letter case is never made an alias: it would be
// handed over as that command, or take the command's place after a restart.
// An alias of the name is refused by the store, which looks it up.
static void add_alias_command(const management_arguments_record& arguments) {
    if (check_new_alias(arguments)) {
        refuse_change(arguments, add_new_alias(arguments.name, arguments.rest));
    }
}

// An alias of a command's name in another letter case (from an older alias
// file) can still be deleted; the name spelt exactly is the command's.
static void delete_alias_command(const management_arguments_record& arguments) {
    if (arguments.name.empty()) {
        refuse(then_type("/delalias needs a name and the word confirm:", "/delalias NAME confirm"));
        return;
    }
    if (arguments.rest != "confirm") {
        refuse(then_type("Nothing was deleted: type", "/delalias " + bare_name(arguments.name) + " confirm"));
        return;
    }
    if (is_exact_command_name(arguments.name.c_str())) {
        refuse("Nothing was deleted: " + arguments.name +
               " is a command of the plug-in. An alias of that name is removed on the Aliases page in Preferences.");
        return;
    }
    refuse_change(arguments, remove_named_alias(arguments.name));
}

// In one change: never removes an alias that it could not add again.
static void edit_alias_command(const management_arguments_record& arguments) {
    if (check_new_alias(arguments)) {
        refuse_change(arguments, put_alias(arguments.name, arguments.rest));
    }
}

static int run_management_command(void (*command)(const management_arguments_record&),
                                  const char* command_word, const char* text) {
    management_arguments_record arguments;
    arguments.command = command_word;
    arguments.complete = parse_alias_arguments(text, arguments.name, arguments.rest) && !arguments.rest.empty();
    command(arguments);
    return answer_handled;
}

static int expand_alias(const char* command_name, char* text) {
    // An alias.txt that the start could not read may hold it.
    read_unread_alias_file();
    const alias_record* alias = find_alias(command_name);
    if (!alias || !text) {
        return answer_handled;
    }
    size_t size = std::strlen(alias->expansion);
    if (size > expansion_copy_limit) {
        refuse(whole_characters_text(alias->name) + " was not sent: its text is " + grouped_number(size) +
               " bytes long, and a line the client sends holds at most " + grouped_number(expansion_copy_limit) +
               ". Make it shorter on the Aliases page in Preferences.");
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
        return run_management_command(&add_alias_command, "/addalias", record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/delalias")) {
        return run_management_command(&delete_alias_command, "/delalias", record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/edalias")) {
        return run_management_command(&edit_alias_command, "/edalias", record->text);
    }
    if (ascii_equal_ignoring_case(command_name, "/listalias")) {
        read_unread_alias_file();
        present_alias_listing();
        return answer_handled;
    }
    return expand_alias(command_name, record->text);
}

int HOST_CALL alias_callback(void*, void*, const char* request, void* record) {
    // What the command found to tell is shown once it is done.
    notice_scope_record scope;
    try {
        return handle_alias_request(request, static_cast<alias_request_record*>(record));
    } catch (...) {
        return answer_handled;
    }
}
