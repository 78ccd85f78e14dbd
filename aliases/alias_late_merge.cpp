#include "aliases/alias_late_merge.h"

#include <string>
#include <utility>
#include <vector>

#include "aliases/alias_file_format.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_table.h"

namespace {

using alias_pairs = std::vector<std::pair<std::string, std::string>>;

bool keep_pair(void* context, const alias_line_pair_record& pair) {
    try {
        static_cast<alias_pairs*>(context)->emplace_back(std::string(pair.name), std::string(pair.expansion));
    } catch (...) {
        return false;
    }
    return true;
}

// The file's aliases that go ahead of the session's: all but those of a
// name the session has, whose alias is the later change. *differ when the
// file holds another text for such a name.
alias_pairs not_in_table(const alias_pairs& pairs, bool* differ) {
    alias_pairs kept;
    for (const auto& pair : pairs) {
        const alias_record* in_table = find_alias(pair.first.c_str());
        if (!in_table) {
            kept.push_back(pair);
        } else if (pair.second != in_table->expansion || pair.first != in_table->name) {
            *differ = true;
        }
    }
    return kept;
}

// The file's aliases first, the host told of the new order.
void put_file_aliases_first(const alias_pairs& first, told_change_record& told) {
    size_t count = alias_count();
    make_room(told, first.size(), 0);
    told.unregister.reserve(told.unregister.size() + count);
    told.register_.reserve(told.register_.size() + count + first.size());
    std::vector<alias_record*> came;
    if (!put_aliases_first(first, came)) {
        keep_alias_file_aside_at_next_save();
        return;
    }
    const alias_record* const* records = alias_records();
    for (size_t i = came.size(); i < alias_count(); ++i) {
        told.unregister.push_back(const_cast<alias_record*>(records[i]));
    }
    for (size_t i = 0; i < alias_count(); ++i) {
        told.register_.push_back(const_cast<alias_record*>(records[i]));
    }
    told.came.insert(told.came.end(), came.begin(), came.end());
}

}  // namespace

caught_up_record catch_up_with_file(told_change_record& told, file_wait_budget_record& waits) noexcept {
    caught_up_record caught_up;
    if (!alias_file_waits_to_be_read()) {
        return caught_up;
    }
    alias_pairs pairs;
    alias_pair_sink_record sink = {&pairs, &keep_pair};
    if (!read_alias_file_again(sink, waits)) {
        if (alias_file_waits_to_be_read()) {
            // The failure's code first, before another operation takes its place.
            try {
                caught_up.failure = file_failure(file_operation::read, alias_file_path());
            } catch (...) {
                caught_up.failure.operation = file_operation::read;  // told without its path
            }
            caught_up.held = alias_file_state().ops->file_held(alias_file_path().c_str());
        }
        return caught_up;
    }
    try {
        bool differ = false;
        alias_pairs first = not_in_table(pairs, &differ);
        if (differ) {
            keep_alias_file_aside_for_changes_in_both();
        }
        if (!first.empty()) {
            put_file_aliases_first(first, told);
        }
    } catch (...) {
        // Memory ran out: what the table lacks stays on the disk.
        keep_alias_file_aside_at_next_save();
    }
    return caught_up;
}
