// A name as the user types it on the page: "brb" and "/brb" are the same
// alias.
#pragma once

#include <string>

// The two forms the table wants: "/brb" (full, for lookups, removal and
// what is stored) and "brb" (bare, for the tests of what may be a name).
struct typed_name_record {
    std::string full;
    std::string bare;
};

inline typed_name_record typed_name(const std::string& text) {
    if (!text.empty() && text[0] == '/') {
        return {text, text.substr(1)};
    }
    return {"/" + text, text};
}
