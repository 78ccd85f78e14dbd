#include "commands/alias_arguments.h"

#include <cstring>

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
    const char* name_start = first_space + 1;
    const char* second_space = std::strchr(name_start, ' ');
    if (!second_space) {
        return false;
    }
    name.reserve(static_cast<size_t>(second_space - name_start) + 1);
    name.push_back('/');
    name.append(name_start, second_space);
    rest.assign(second_space + 1);
    return true;
}
