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

// An alias the table holds gets the new expansion: it is removed and added
// again, and so moves to the end. The pick and the highlight stay with the
// alias they named.
// Called only for a name the table holds.
void replace_picked_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    const alias_record* old = find_alias(name.full.c_str());
    bool picked = old == page_state.picked;
    bool highlighted = is_highlighted(old);
    // In one step of the table: a text it cannot store changes nothing,
    // when memory runs out the old alias stays, and alias.txt is written
    // once, never without the alias.
    const alias_record* replacement = replace_alias_record(old, name.full.c_str(), expansion.c_str());
    bool added = replacement != nullptr;
    if (picked) {
        page_state.picked = replacement;
    }
    sync_alias_list(highlighted && replacement ? std::vector<const alias_record*>{replacement}
                                               : std::vector<const alias_record*>{});
    if (!added) {
        // The boxes keep the texts, so that Add can be pressed again.
        show_error(page, out_of_memory);
        return;
    }
    focus_record_row(replacement);
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
}

void add_new_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    if (!add_alias(name.full.c_str(), expansion.c_str())) {
        show_error(page, out_of_memory);
        return;
    }
    sync_alias_list();
    clear_page(page);
    // The new row is shown and marked, not highlighted: nothing is picked,
    // and the focus is in the Alias box for the next one.
    focus_record_row(find_alias(name.full.c_str()));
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
// empty expansion, then the name's and the text's own refusals.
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
    std::string text_reason = alias_text_refusal_reason(expansion);
    if (!text_reason.empty()) {
        show_error(page, "Error adding alias!\n" + text_reason);
        return;
    }
    if (find_alias(name.full.c_str())) {
        replace_picked_alias(page, name, expansion);
    } else {
        add_new_alias(page, name, expansion);
    }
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
