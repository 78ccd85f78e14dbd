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

// The checks that adding and editing share: a name and a text, a name that
// may be an alias's, a text that alias.txt keeps. True when they pass.
static bool check_new_alias(const management_arguments_record& arguments) {
    if (!arguments.complete) {
        refuse(std::string(arguments.command) + " needs a name and a text: " + arguments.command + " NAME TEXT");
        return false;
    }
    name_refusal refusal = alias_name_refusal(arguments.name);
    if (refusal != name_refusal::none) {
        refuse(name_refusal_reason(refusal, arguments.name));
        return false;
    }
    std::string text_reason = alias_text_refusal_reason(arguments.rest);
    if (!text_reason.empty()) {
        refuse(text_reason);
        return false;
    }
    return true;
}

static void refuse_for_memory(const management_arguments_record& arguments) {
    refuse(whole_characters_text(arguments.name) + " could not be changed: the plug-in ran out of memory.");
}

// A command's name in any letter case is never made an alias: it would be
// handed over as that command, or take the command's place after a restart.
static void add_alias_command(const management_arguments_record& arguments) {
    if (!check_new_alias(arguments)) {
        return;
    }
    if (const alias_record* existing = find_alias(arguments.name.c_str())) {
        refuse(name_refusal_reason(name_refusal::exists, existing->name) +
               " To give it a new text: /edalias " + bare_name(existing->name) + " TEXT");
        return;
    }
    if (!add_alias(arguments.name.c_str(), arguments.rest.c_str())) {
        refuse_for_memory(arguments);
    }
}

// An alias of a command's name in another letter case (from an older alias
// file) can still be deleted; the name spelt exactly is the command's.
static void delete_alias_command(const management_arguments_record& arguments) {
    if (arguments.name.empty()) {
        refuse("/delalias needs a name and the word confirm: /delalias NAME confirm");
        return;
    }
    if (arguments.rest != "confirm") {
        refuse("Nothing was deleted: type /delalias " + bare_name(arguments.name) + " confirm");
        return;
    }
    if (is_exact_command_name(arguments.name.c_str())) {
        refuse("Nothing was deleted: " + arguments.name +
               " is a command of the plug-in. An alias of that name is removed on the Aliases page in Preferences.");
        return;
    }
    if (!remove_alias(arguments.name.c_str())) {
        refuse("No alias is named " + whole_characters_text(arguments.name));
    }
}

// Never removes an alias that it could not add again.
static void edit_alias_command(const management_arguments_record& arguments) {
    if (!check_new_alias(arguments)) {
        return;
    }
    if (!replace_alias(arguments.name.c_str(), arguments.name.c_str(), arguments.rest.c_str())) {
        refuse_for_memory(arguments);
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
