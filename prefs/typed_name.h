// A name as the user types it on the page: "brb" and "/brb" are the same
// alias (alias_name_as_typed).
#pragma once

#include <string>

#include "commands/alias_name_rule.h"

// The two forms the table wants: "/brb" (full, for lookups, removal and
// what is stored) and "brb" (bare, for the tests of what may be a name).
struct typed_name_record {
    std::string full;
    std::string bare;
};

inline typed_name_record typed_name(const std::string& text) {
    std::string full = alias_name_as_typed(text);
    return {full, full.substr(1)};
}
