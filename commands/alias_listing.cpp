#include "commands/alias_listing.h"

#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "host_api/host_requests.h"
#include "host_api/whole_characters.h"

// The bytes of the character that starts at at: two for a lead byte with a
// byte after it (host_requests.h), else one.
static size_t character_size(const std::string& text, size_t at) {
    return is_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Cut between two characters, never inside one. A lead byte that ends a
// name or a text would take the tab or line end after it for its second
// byte: it is written out (whole_characters.h).
static std::string listing_line(const alias_record* record) {
    std::string line = whole_characters_text(record->name);
    line += "\t";
    line += whole_characters_text(record->expansion);
    if (line.size() > listing_line_limit) {
        size_t end = 0;
        while (end + character_size(line, end) <= listing_line_limit - 3) {
            end += character_size(line, end);
        }
        line.resize(end);
        line += "...";
    }
    return line;
}

std::string format_alias_listing(size_t line_room) {
    size_t count = alias_count();
    if (count == 0) {
        return "No aliases defined.";
    }
    if (line_room == 0) {
        line_room = 1;
    }
    // When they do not all fit, the last line is the one that says so.
    size_t shown = count <= line_room ? count : line_room - 1;
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            text += "\n";
        }
        text += listing_line(alias_at(i));
    }
    if (count > shown) {
        if (shown > 0) {
            text += "\n";
        }
        text += "... and " + std::to_string(count - shown) +
                " more: every alias is on the Aliases page in Preferences.";
    }
    return text;
}

void present_alias_listing() {
    post_user_notice(notice_kind::listing, "");
}
