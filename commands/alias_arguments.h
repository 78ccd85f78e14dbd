// Splitting a management command's line into the alias name and the rest.
#pragma once

#include <string>

// The line is the command, spaces, the alias name, one space and the rest.
// Only the byte 0x20 separates. The spaces before the name are skipped; the
// name ends at the next space, and the rest is everything after that one
// space, kept as it stands. name is the name as alias_name_as_typed makes
// it ("brb" and "/brb" are "/brb"), or "" when the line has none; rest is ""
// when nothing follows the name. Returns true when the line has a name and a
// space after it (the rest may still be empty). A null line has neither.
bool parse_alias_arguments(const char* line, std::string& name, std::string& rest);
