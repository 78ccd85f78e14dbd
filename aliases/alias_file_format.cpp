#include "aliases/alias_file_format.h"

#include <cstring>

static std::string_view line_text(std::string_view line) {
    size_t nul = line.find('\0');
    return nul == std::string_view::npos ? line : line.substr(0, nul);
}

std::vector<alias_line_pair_record> parse_alias_file(std::string_view contents) {
    size_t end_of_text = contents.find('\x1a');
    if (end_of_text != std::string_view::npos) {
        contents = contents.substr(0, end_of_text);
    }
    std::vector<alias_line_pair_record> pairs;
    std::string_view pending_name;
    bool have_name = false;
    size_t at = 0;
    while (at < contents.size()) {
        size_t lf = contents.find('\n', at);
        std::string_view line;
        if (lf == std::string_view::npos) {
            line = contents.substr(at);
            at = contents.size();
        } else {
            line = contents.substr(at, lf - at);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            at = lf + 1;
        }
        if (!have_name) {
            pending_name = line_text(line);
            have_name = true;
        } else {
            pairs.push_back({pending_name, line_text(line)});
            have_name = false;
        }
    }
    return pairs;
}

void append_alias_lines(std::string& out, std::string_view name, std::string_view expansion) {
    out.append(name);
    out.append("\r\n");
    out.append(expansion);
    out.append("\r\n");
}

bool alias_text_storable(const char* text) {
    if (!text) {
        return false;
    }
    size_t size = std::strlen(text);
    if (size > 0 && text[size - 1] == '\r') {
        return false;
    }
    return std::strpbrk(text, "\n\x1a") == nullptr;
}
