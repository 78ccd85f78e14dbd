#include "aliases/alias_file_format.h"

#include "aliases/line_scan.h"

bool starts_with_byte_order_mark(std::string_view contents) {
    return contents.substr(0, 3) == utf8_byte_order_mark;
}

size_t visit_alias_pairs(std::string_view segment, bool last, alias_pair_visit_fn visit, void* context,
                         bool* text_ended) {
    const char* begin = segment.data();
    const char* at = begin;
    const char* end = begin + segment.size();
    const char* pair_start = at;
    std::string_view pending_name;
    bool have_name = false;
    bool ended = false;
    bool end_of_text = false;
    while (at < end && !ended && !end_of_text) {
        const char* stop = find_line_stop(at, end);
        if (stop == at && *stop == '\x1a') {
            end_of_text = true;  // the text ended with the line before
            break;
        }
        std::string_view text(at, static_cast<size_t>(stop - at));
        if (stop < end && *stop == '\0') {
            // The text ends at the NUL; the line goes on to its line feed.
            while (stop < end && *stop != '\n' && *stop != '\x1a') {
                ++stop;
            }
        } else if (stop < end && *stop == '\n' && !text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (stop == end && !last) {
            break;  // the line may go on in the bytes that follow
        }
        ended = stop == end;
        end_of_text = !ended && *stop == '\x1a';
        at = stop + 1;
        if (!have_name) {
            pending_name = text;
            have_name = true;
        } else {
            visit(context, {pending_name, text});
            have_name = false;
            pair_start = at;
        }
    }
    if (text_ended) {
        *text_ended = end_of_text;
    }
    return last || end_of_text ? segment.size() : static_cast<size_t>(pair_start - begin);
}

// One pass of the reader's own scanner, a word at a time: an undo that
// brings back 100,000 aliases checks 200,000 texts.
bool alias_text_storable(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* stop = find_line_stop(begin, end);
    if (stop != end && *stop != '\0') {
        return false;  // a line feed or a 0x1A
    }
    return stop == begin || stop[-1] != '\r';
}

// One line's text must begin where the last one ended and be followed by
// its line end, or by the end of the file.
static void check_line_read_whole(whole_read_check_record& check, std::string_view text) {
    if (!check.whole || text.data() != check.at) {
        check.whole = false;
        return;
    }
    const char* after = check.at + text.size();
    size_t left = static_cast<size_t>(check.end - after);
    if (left >= 2 && after[0] == '\r' && after[1] == '\n') {
        check.at = after + 2;
    } else if (left >= 1 && after[0] == '\n') {
        check.at = after + 1;
    } else if (left >= 1 && after[0] == '\x1a') {
        check.at = after;  // the end of the text: what follows is the tail's affair
    } else {
        check.at = after;
        check.whole = left == 0;
    }
}

void check_pair_read_whole(whole_read_check_record& check, const alias_line_pair_record& pair) {
    check_line_read_whole(check, pair.name);
    check_line_read_whole(check, pair.expansion);
}

// After the last pair: blank lines, then at most one 0x1A as the very last
// byte. A save loses nothing of them.
static bool harmless_tail(const char* at, const char* end) {
    while (at < end) {
        if (*at == '\n') {
            ++at;
        } else if (*at == '\r' && end - at >= 2 && at[1] == '\n') {
            at += 2;
        } else {
            return *at == '\x1a' && at + 1 == end;
        }
    }
    return true;
}

bool read_whole(const whole_read_check_record& check) {
    return check.whole && harmless_tail(check.at, check.end);
}
