// Numbers written in lower-case hex digits, as the names and records
// beside alias.txt carry them: the one writer and the one reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// value in lower-case hex digits, without leading zeros ("0" for 0).
std::string hex_text(uint64_t value);

// Reads text, one to sixteen lower-case hex digits and nothing else, into
// *value; false for anything else.
bool parse_hex(std::string_view text, uint64_t* value);
