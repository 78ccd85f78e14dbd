#include "prefs/page_actions.h"

#include <string>
#include <vector>

#include "aliases/alias_record.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_name_rule.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_notices.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"
#include "prefs/unicode_boxes.h"

namespace {

// Shown over the page once the action is done (the page's notice scope):
// the first line says what failed, the next why and what to do.
void show_error(HWND, const std::string& text) {
    tell_page_refusal(text);
}

// A text that the ANSI code page cannot hold whole is never stored as "?".
std::string code_page_refusal(const char* what, const ansi_box_text_record& text) {
    return "Error adding alias!\n" + lacking_character_reason(what, text.lacking);
}

void focus_alias_box(HWND page) {
    SetFocus(GetDlgItem(page, IDC_ALIAS));
}

// What is left when the name and the text passed every check.
const char out_of_memory[] = "Error adding alias!\nThe plug-in ran out of memory. Close other programs and try again.";

// The store's answer to Add. An alias of the name gets the new expansion
// in one change: it moves to the end, and its pick and highlight go with it
// (page_rows.h); the boxes are emptied, the highlight stays. A new alias is
// added at the end, and the page is cleared.
void show_added(HWND page, const typed_name_record& name, const alias_change_outcome_record& outcome) {
    switch (outcome.refusal) {
    case alias_change_refusal::none:
        break;
    case alias_change_refusal::name_not_storable:
        show_error(page, "Error adding alias!\n" + stored_alias_refusal_reason(outcome, name.full) + " Type another name.");
        return;
    case alias_change_refusal::text_not_storable:
    case alias_change_refusal::not_running:
        show_error(page, "Error adding alias!\n" + stored_alias_refusal_reason(outcome, name.full));
        return;
    default:
        // The boxes keep the texts, so that Add can be pressed again.
        sync_alias_list();
        show_error(page, out_of_memory);
        return;
    }
    sync_alias_list();
    // The alias's row is shown and marked, from which the arrow keys go on
    // (none when a change from inside the store's call outs took it again).
    const alias_record* added = outcome.came.empty() ? nullptr : outcome.came.front();
    if (outcome.went > 0) {
        focus_record_row(added);
        SetDlgItemTextA(page, IDC_ALIAS, "");
        SetDlgItemTextA(page, IDC_EXPANSION, "");
        return;
    }
    // A new row is not highlighted: nothing is picked, and the focus is in
    // the Alias box for the next one.
    clear_page(page);
    focus_record_row(added);
    focus_alias_box(page);
}

}  // namespace

// A name with a space could never be sent: the host sends "/my sig" as
// typed, and "brb " would look like "/brb" in the list. A command's name in
// any letter case would be taken as the command (alias_name_rule.h).
std::string typed_name_refusal(const typed_name_record& name) {
    name_refusal refusal = alias_name_refusal(name.full);
    if (refusal == name_refusal::none) {
        return "";
    }
    if (refusal == name_refusal::empty) {
        return "Cannot add NULL alias\nType the alias's name in the Alias box.";
    }
    return "Error adding alias!\n" + name_refusal_reason(refusal, name.full) + " Type another name.";
}

// The checks come before any change, in this order: an empty name, an
// empty expansion, then the name's own refusals; what alias.txt cannot
// keep the store refuses.
void add_from_boxes(HWND page) {
    ansi_box_text_record name_text = read_ansi_box_text(page, IDC_ALIAS);
    ansi_box_text_record expansion_text = read_ansi_box_text(page, IDC_EXPANSION);
    typed_name_record name = typed_name(name_text.text);
    const std::string& expansion = expansion_text.text;
    std::string refusal = typed_name_refusal(name);
    if (!refusal.empty() && name.bare.empty()) {
        show_error(page, refusal);
        return;
    }
    if (expansion.empty()) {
        show_error(page, "Can't add an alias without an expansion\nType the text that " + name.full +
                             " is to send in the Expansion box.");
        return;
    }
    if (name_text.lacking) {
        show_error(page, code_page_refusal("name", name_text));
        return;
    }
    if (!refusal.empty()) {
        show_error(page, refusal);
        return;
    }
    if (expansion_text.lacking) {
        show_error(page, code_page_refusal("expansion", expansion_text));
        return;
    }
    // What alias.txt can keep, and whether an alias has the name, the store
    // finds as it makes the change.
    show_added(page, name, put_alias(name.full, expansion));
}

void pick_highlighted_row(HWND page) {
    page_state.picked = first_highlighted_record();
    SetDlgItemTextA(page, IDC_ALIAS, record_cell_text(page_state.picked, 0));
    SetDlgItemTextA(page, IDC_EXPANSION, record_cell_text(page_state.picked, 1));
}

// Every row, not only the picked one: a row left highlighted would be picked
// while the page acts on none.
void clear_page(HWND page) {
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
    set_row_selected(page_state.list_window, -1, false);
    page_state.picked = nullptr;
}
