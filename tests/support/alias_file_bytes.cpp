#include "tests/support/alias_file_bytes.h"

std::string alias_file_of(const alias_list& aliases, bool byte_order_mark) {
    std::string bytes = byte_order_mark ? "\xEF\xBB\xBF" : "";
    for (const auto& alias : aliases) {
        bytes += alias.first + "\r\n" + alias.second + "\r\n";
    }
    return bytes;
}
