// What an alias's name may be, for the commands and the page alike, and
// how a refusal is worded.
#pragma once

#include <string>
#include <string_view>

// A name as the user types it, with or without its "/": "brb" and "/brb"
// are both "/brb"; only one "/" is taken off, so "//x" is "//x".
std::string alias_name_as_typed(std::string_view typed);

enum class name_refusal {
    none,
    empty,           // "" or "/" alone
    space,           // the host would hand "/my sig" over as "/my"
    command_name,    // a management command's name, in any letter case
    not_storable,    // a line break, 0x1A or a closing carriage return
    half_character,  // ends in a lead byte with no second byte (whole_characters.h)
    exists,          // another alias bears it (where the caller checks that)
};

// Why name (with its "/") cannot be an alias's new name, or none. Whether
// another alias bears it is the caller's affair.
name_refusal alias_name_refusal(const std::string& name);

// The reason, one sentence, naming the name: "/listalias is a command of
// the plug-in and cannot be an alias." "" for none. The name is quoted
// whole (whole_characters_text).
std::string name_refusal_reason(name_refusal refusal, const std::string& name);

// Why text cannot be an alias's text in alias.txt, one sentence, or "".
std::string alias_text_refusal_reason(const std::string& text);
