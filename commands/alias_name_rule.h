// What an alias's name may be, for the commands and the page alike, and
// how a refusal is worded.
#pragma once

#include <string>
#include <string_view>

#include "aliases/alias_store.h"

// A name as the user types it, with or without its "/": "brb" and "/brb"
// are both "/brb"; only one "/" is taken off, so "//x" is "//x".
std::string alias_name_as_typed(std::string_view typed);

enum class name_refusal {
    none,
    empty,           // "" or "/" alone
    space,           // the host would hand "/my sig" over as "/my"
    command_name,    // a management command's name, in any letter case
    not_storable,    // a line break, 0x1A or a closing carriage return (the store finds it)
    half_character,  // ends in a lead byte with no second byte (whole_characters.h)
    exists,          // another alias bears it (the store finds it)
};

// Why name (with its "/") cannot be an alias's new name, or none. What
// alias.txt can keep, and whether another alias bears the name, the store
// finds as it makes the change (alias_store.h).
name_refusal alias_name_refusal(const std::string& name);

// The reason, one sentence, naming the name: "/listalias is a command of
// the plug-in and cannot be an alias." "" for none. The name is quoted
// whole (whole_characters_text).
std::string name_refusal_reason(name_refusal refusal, const std::string& name);

// Why the store refused a new name or text, one sentence naming name (the
// name given) or the alias that has it; "" for the other refusals, which
// each caller words for what it was doing.
std::string stored_alias_refusal_reason(const alias_change_outcome_record& outcome, const std::string& name);
