/*
 * Scans the line forward from its first space; a false result can still leave a name behind.
 */
#include "commands/alias_arguments.h"

#include <cstring>

#include "commands/alias_name_rule.h"

bool parse_alias_arguments(const char* line, std::string& name, std::string& rest) {
    name.clear();
    rest.clear();
    if (!line) {
        return false;
    }
    const char* first_space = std::strchr(line, ' ');
    if (!first_space) {
        return false;
    }
    const char* name_start = first_space;
    while (*name_start == ' ') {
        ++name_start;
    }
    const char* name_end = std::strchr(name_start, ' ');
    size_t name_size = name_end ? static_cast<size_t>(name_end - name_start) : std::strlen(name_start);
    // With no name typed this gives "/", which the next test clears as well.
    name = alias_name_as_typed(std::string_view(name_start, name_size));
    if (name == "/") {
        name.clear();  // "/" alone names nothing
    }
    // "/delalias brb" returns false but leaves "/brb" in name, so the caller can quote it in its
    // refusal.
    if (name.empty() || !name_end) {
        return false;
    }
    rest.assign(name_end + 1);
    return true;
}
