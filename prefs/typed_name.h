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

// True when the name begins with the typed text, or does once its leading
// "/" is left out, letters folded as every lookup by name folds them
// (fold_name_byte). An empty text begins no name.
bool name_begins_with_typed(const char* name, const std::string& typed);
