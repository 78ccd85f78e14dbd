/*
 * Converts between alias lists and text of two lines per alias with plain string work, and builds
 * the record text and the names that go with kept files. Each result depends on the arguments
 * alone, and alias_names_in goes through aliases_in, so both split lines by the same rules.
 */
#include "tests/support/alias_file_bytes.h"

#include <cstdio>

std::string alias_file_of(const alias_list& aliases, bool byte_order_mark) {
    std::string bytes = byte_order_mark ? "\xEF\xBB\xBF" : "";
    for (const auto& alias : aliases) {
        bytes += alias.first + "\r\n" + alias.second + "\r\n";
    }
    return bytes;
}

alias_list aliases_in(const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end;
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        // Without a final LF, end is bytes.size(), so this steps past the end and stops the loop;
        // that last line still counts.
        at = end + 1;
    }
    alias_list aliases;
    // i + 1 leaves out a last line without a partner, and does not wrap when there are no lines,
    // as size() - 1 would.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        aliases.emplace_back(lines[i], lines[i + 1]);
    }
    return aliases;
}

std::set<std::string> alias_names_in(const std::string& bytes) {
    std::set<std::string> names;
    for (const auto& alias : aliases_in(bytes)) {
        names.insert(alias.first);
    }
    return names;
}

std::string kept_record_of(const std::string& kept_name, const std::string& why, unsigned long process,
                           unsigned long long start_time) {
    char client[64];
    std::snprintf(client, sizeof client, "%lx %llx", process, start_time);
    return "Aliases plug-in record 1\r\nkept " + kept_name + "\r\nwhy " + why + "\r\nclient " + client + "\r\n";
}

std::string kept_file_name(size_t n) {
    return "alias.txt.unread" + (n > 1 ? "." + std::to_string(n) : std::string());
}

std::string kept_list_name(size_t n) {
    return "alias.txt.kept-files" + (n > 1 ? "." + std::to_string(n) : std::string()) + ".txt";
}
