// Splitting a management command's line into the alias name and the rest.
#pragma once

#include <string>

// The line is the command, a space, the alias name, a space, and the rest.
// Only the byte 0x20 separates; nothing is trimmed. On success name holds
// "/" and the bytes between the first two spaces, rest everything after the
// second space. Returns false, leaving both empty, when the line has fewer
// than two spaces (or is null).
bool parse_alias_arguments(const char* line, std::string& name, std::string& rest);
