/*
 * Reads a whole alias file from one view by running the format's splitter over the text after any
 * byte-order mark. Everything goes through visit_alias_file, which counts pairs as it passes them
 * on: the parser collects them in a list, and the read-back check feeds them to the format's own
 * checker.
 */
#include "tests/support/alias_file_oracle.h"

// Where the first name begins: after the byte-order mark, if there is one.
static std::string_view text_of(std::string_view contents) {
    return contents.substr(starts_with_byte_order_mark(contents) ? 3 : 0);
}

namespace {

// Stands between the splitter and the caller's visit, since the splitter hands its callback a
// single context pointer.
struct counting_visit_record {
    alias_pair_visit_fn visit;
    void* context;
    size_t pairs;
};

}  // namespace

size_t visit_alias_file(std::string_view contents, alias_pair_visit_fn visit, void* context) {
    counting_visit_record counting = {visit, context, 0};
    visit_alias_pairs(
        text_of(contents), true,
        [](void* context, const alias_line_pair_record& pair) {
            auto* counting = static_cast<counting_visit_record*>(context);
            counting->visit(counting->context, pair);
            ++counting->pairs;
        },
        &counting, nullptr);
    return counting.pairs;
}

std::vector<alias_line_pair_record> parse_alias_file(std::string_view contents) {
    std::vector<alias_line_pair_record> pairs;
    visit_alias_file(
        contents,
        [](void* context, const alias_line_pair_record& pair) {
            static_cast<std::vector<alias_line_pair_record>*>(context)->push_back(pair);
        },
        &pairs);
    return pairs;
}

bool alias_file_reads_back_whole(std::string_view contents) {
    std::string_view text = text_of(contents);
    whole_read_check_record check = {text.data(), text.data() + text.size(), true};
    // It is given contents and not text, because it skips the mark itself and would skip a second
    // one in text.
    visit_alias_file(
        contents,
        [](void* context, const alias_line_pair_record& pair) {
            check_pair_read_whole(*static_cast<whole_read_check_record*>(context), pair);
        },
        &check);
    return read_whole(check);
}
