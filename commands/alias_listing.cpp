#include "commands/alias_listing.h"

#include "aliases/alias_table.h"
#include "aliases/user_notices.h"


static std::string listing_line(const alias_record* record) {
    std::string line = std::string(record->name) + "\t" + record->expansion;
    if (line.size() > listing_line_limit) {
        line.resize(listing_line_limit - 3);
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
