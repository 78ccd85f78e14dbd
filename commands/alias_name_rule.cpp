/*
 * Puts typed names into their "/" form, tests whether a name may be an alias's, and words the
 * refusals. alias_name_refusal judges the name by itself, before the store is asked; what the
 * store then refuses comes back through stored_alias_refusal_reason, which borrows
 * name_refusal_reason's sentences for a name that cannot be kept or is taken. Nothing here changes
 * an alias or shows a box: callers get a value or a sentence.
 */
#include "commands/alias_name_rule.h"

#include "commands/command_records.h"
#include "host_api/whole_characters.h"

std::string alias_name_as_typed(std::string_view typed) {
    if (!typed.empty() && typed[0] == '/') {
        return std::string(typed);
    }
    // Empty input becomes "/" alone, which alias_name_refusal then refuses as empty.
    return "/" + std::string(typed);
}

name_refusal alias_name_refusal(const std::string& name) {
    // Counts on the leading "/" being there already: a bare "x" would be refused as empty too. The
    // first check that fails decides the one reason told.
    if (name.size() <= 1) {
        return name_refusal::empty;
    }
    if (name.find(' ') != std::string::npos) {
        return name_refusal::space;
    }
    if (is_command_name(name.c_str())) {
        return name_refusal::command_name;
    }
    // A client that reads the typed line by characters takes the space
    // after such a name for the second byte of its last one: the alias could
    // never be sent.
    if (ends_in_lone_lead_byte(name)) {
        return name_refusal::half_character;
    }
    return name_refusal::none;
}

std::string name_refusal_reason(name_refusal refusal, const std::string& typed_name) {
    std::string name = whole_characters_text(typed_name);
    switch (refusal) {
    case name_refusal::none:
        return "";
    case name_refusal::empty:
        return "An alias needs a name.";
    case name_refusal::space:
        return "\"" + name + "\" has a space, and an alias name cannot contain one.";
    case name_refusal::command_name:
        return name + " is a command of the plug-in and cannot be an alias.";
    case name_refusal::not_storable:
        return name + " holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    case name_refusal::half_character:
        return name + " ends in half a character: its last byte begins a double-byte character, and no byte "
                      "follows it. Type the whole character, or leave it out.";
    case name_refusal::exists:
        return name + " already exists.";
    }
    return "";
}

std::string stored_alias_refusal_reason(const alias_change_outcome_record& outcome, const std::string& name) {
    switch (outcome.refusal) {
    case alias_change_refusal::name_not_storable:
        return name_refusal_reason(name_refusal::not_storable, name);
    case alias_change_refusal::text_not_storable:
        return "The text holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    case alias_change_refusal::name_taken:
        // Names the alias that holds the name, as the store gave it, and falls back on the name
        // asked for when holder_name is empty.
        return name_refusal_reason(name_refusal::exists, outcome.holder_name.empty() ? name : outcome.holder_name);
    case alias_change_refusal::not_running:
        // Leaves the alias unnamed: refuse_change puts "/brb was not changed. " before it.
        return "The plug-in is not running: the client is starting or stopping it. Try again once it has started.";
    default:
        return "";
    }
}
