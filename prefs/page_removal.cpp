#include "prefs/page_removal.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "host_api/whole_characters.h"
#include "prefs/page_actions.h"
#include "prefs/page_boxes.h"
#include "prefs/page_notices.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"

namespace {

// Above this many rows brought back, the undo highlights none.
constexpr size_t most_rows_highlighted = 1000;

// The aliases of the last removal, (name, expansion), in table order.
std::vector<std::pair<std::string, std::string>> removed_aliases;

// The records in the order the table holds them.
std::vector<const alias_record*> in_table_order(const std::vector<const alias_record*>& records) {
    std::unordered_set<const alias_record*> wanted(records.begin(), records.end());
    std::vector<const alias_record*> ordered;
    for (size_t i = 0; i < alias_count() && ordered.size() < wanted.size(); ++i) {
        if (wanted.count(alias_at(i))) {
            ordered.push_back(alias_at(i));
        }
    }
    return ordered;
}

// One alias goes at once; more go only once the user said so, in one box
// that says how many and how to bring them back. Yes is the default, so
// that Enter goes on.
bool removal_confirmed(HWND page, int count) {
    if (count < 2) {
        return true;
    }
    std::string text = "Remove the " + std::to_string(count) +
                       " highlighted aliases?\nCtrl+Z on this page brings them back for as long as the page stays open.";
    return show_box_over_page(page, text.c_str(), "Aliases", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

}  // namespace

void remove_highlighted_aliases(HWND page) {
    if (!removal_confirmed(page, highlighted_count())) {
        return;
    }
    // The box ran a message loop: the page, and what it highlights, are
    // taken as they are now.
    if (!page_exists()) {
        return;
    }
    std::vector<const alias_record*> leaving = in_table_order(highlighted_records());
    if (leaving.empty()) {
        tell_page_refusal("No alias selected to be deleted!\nClick the alias to delete in the list, then Remove.");
        return;
    }
    std::vector<std::pair<std::string, std::string>> copies;
    for (const alias_record* record : leaving) {
        copies.emplace_back(record->name, record->expansion);
    }
    // As a file list does: the mark goes on from the row after those that went.
    page_state.after_removal = record_after_highlight();
    size_t removed = take_out_alias_records(leaving.data(), leaving.size()).went;
    if (removed > 0) {
        removed_aliases.swap(copies);
    }
    sync_alias_list();
    if (removed < leaving.size()) {
        tell_page_refusal("Error deleting alias!\nNot every highlighted alias could be removed: those left are still in the list.");
    }
    clear_page(page);
    if (page_state.after_removal) {
        focus_record_row(page_state.after_removal);
    } else {
        focus_last_row();
    }
    page_state.after_removal = nullptr;
}

void undo_last_removal(HWND page) {
    if (removed_aliases.empty()) {
        return;
    }
    // One change: the store brings back each alias whose name no alias
    // has now, the file's aliases first when alias.txt was read late.
    std::vector<std::pair<std::string, std::string>> back;
    back.swap(removed_aliases);
    alias_change_outcome_record outcome = bring_back_aliases(back);
    const alias_record* first = outcome.came.empty() ? nullptr : outcome.came.front();
    // The list view highlights row by row (Wine's, 100,000 rows in some
    // seconds): many rows brought back are shown, from the first, without
    // a highlight, so that the list shows them at once.
    sync_alias_list(outcome.came.size() > most_rows_highlighted ? std::vector<const alias_record*>{}
                                                                 : outcome.came);
    pick_highlighted_row(page);
    focus_record_row(first);
    if (outcome.not_added > 0 || (outcome.refusal != alias_change_refusal::none && outcome.came.empty())) {
        tell_page_refusal("Error adding alias!\nNot every removed alias could be brought back.");
    }
    if (!outcome.taken_names.empty()) {
        std::string taken;
        for (const std::string& name : outcome.taken_names) {
            taken += (taken.empty() ? "" : ", ") + whole_characters_text(name);
        }
        tell_page_refusal("Error adding alias!\nNot brought back, as another alias has the name now: " + taken);
    }
}

bool removal_undoable() {
    return !removed_aliases.empty();
}

void forget_last_removal() {
    removed_aliases.clear();
}
