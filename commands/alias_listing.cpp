#include "commands/alias_listing.h"

#include "aliases/alias_table.h"

static alias_listing_presenter_fn listing_presenter = nullptr;

std::string format_alias_listing() {
    size_t count = alias_count();
    if (count == 0) {
        return "No aliases defined.";
    }
    std::string text;
    size_t shown = count < listing_alias_limit ? count : listing_alias_limit;
    for (size_t i = 0; i < shown; ++i) {
        const alias_record* record = alias_at(i);
        std::string line = std::string(record->name) + "\t" + record->expansion;
        if (line.size() > listing_line_limit) {
            line.resize(listing_line_limit - 3);
            line += "...";
        }
        if (i > 0) {
            text += "\n";
        }
        text += line;
    }
    if (count > shown) {
        text += "\n... and " + std::to_string(count - shown) + " more";
    }
    return text;
}

void set_alias_listing_presenter(alias_listing_presenter_fn presenter) {
    listing_presenter = presenter;
}

void present_alias_listing() {
    if (listing_presenter) {
        listing_presenter(format_alias_listing().c_str());
    }
}
