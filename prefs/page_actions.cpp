#include "prefs/page_actions.h"

#include <string>

#include "aliases/alias_record.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "aliases/user_notices.h"
#include "commands/alias_name_rule.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_state.h"
#include "prefs/unicode_boxes.h"

namespace {

// A name as typed in the alias box, in the two forms the table wants: "brb"
// and "/brb" are the same alias, "/brb" (full, for lookups and removal) and
// "brb" (bare, for the tests of what may be a name).
struct typed_name_record {
    std::string full;
    std::string bare;
};

typed_name_record typed_name(const std::string& text) {
    std::string full = alias_name_as_typed(text);
    return {full, full.substr(1)};
}

// Shown over the page once the action is done (the page's notice scope):
// the first line says what failed, the next why and what to do.
void show_error(HWND, const std::string& text) {
    post_user_notice(notice_kind::page_error, text, "The plug-in ran out of memory.");
}

// The refusal of a name as Add and a renaming make it, or "" for a name that
// can be used (alias_name_rule.h). A name with a space could never be sent:
// the host sends "/my sig" as typed, and "brb " would look like "/brb" in
// the list. A command's name in any letter case would be taken as the
// command.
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

// A text that the ANSI code page cannot hold whole is never stored as "?".
std::string code_page_refusal(const char* what, const ansi_box_text_record& text) {
    return std::string("Error adding alias!\nThe ") + what + " holds the character " +
           code_point_name(text.lacking) + ", which the Windows code page " + std::to_string(GetACP()) +
           " cannot hold, and alias.txt holds only that code page. Type it without that character.";
}

void focus_alias_box(HWND page) {
    SetFocus(GetDlgItem(page, IDC_ALIAS));
}

// What is left when the name and the text passed every check.
const char out_of_memory[] = "Error adding alias!\nThe plug-in ran out of memory. Close other programs and try again.";

// An alias the table holds gets the new expansion: it is removed and added
// again, and so moves to the end. The pick stays with the alias it named.
void replace_picked_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    // In one step of the table: a text it cannot store changes nothing,
    // when memory runs out the old alias stays, and alias.txt is written
    // once, never without the alias.
    bool added = replace_alias(name.full.c_str(), name.full.c_str(), expansion.c_str());
    fill_alias_list();
    if (!added) {
        // The boxes keep the texts, so that Add can be pressed again.
        show_error(page, out_of_memory);
        return;
    }
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
}

void add_new_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    if (!add_alias(name.full.c_str(), expansion.c_str())) {
        show_error(page, out_of_memory);
        return;
    }
    page_state.selected_item = -1;
    fill_alias_list();
    clear_page(page);
    focus_alias_box(page);
}

}  // namespace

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

void remove_picked_alias(HWND page) {
    if (page_state.selected_item == -1) {
        show_error(page, "No alias selected to be deleted!\nClick the alias to delete in the list, then Remove.");
        return;
    }
    std::string name = list_cell_text(page_state.list_window, page_state.selected_item, 0);
    bool removed = remove_alias(name.c_str());
    page_state.selected_item = -1;
    fill_alias_list();
    if (!removed) {
        show_error(page, "Error deleting alias!\n" + name + " is no longer among the aliases.");
    }
    clear_page(page);
    focus_alias_box(page);
}

void rename_row_alias(HWND page, int row, const char* label) {
    // Escape, or a label edit the list ended itself.
    if (!label) {
        return;
    }
    const alias_record* alias = alias_of_row(row);
    if (!alias) {
        return;
    }
    typed_name_record name = typed_name(label);
    if (name.full == alias->name) {
        return;
    }
    std::string refusal = typed_name_refusal(name);
    if (!refusal.empty()) {
        show_error(page, refusal);
        return;
    }
    // The alias itself may be found: a new letter case of its own name.
    const alias_record* holder = find_alias(name.full.c_str());
    if (holder && holder != alias) {
        show_error(page, "Error adding alias!");
        return;
    }
    std::string old_name = alias->name;
    std::string expansion = alias->expansion;
    bool picked = page_state.selected_item != -1 && alias_name_equal(page_state.picked_name.c_str(), old_name.c_str());
    // One step of the table: the alias moves to the end, alias.txt is
    // written once, and when it cannot be done the old alias stays.
    if (!::replace_alias(old_name.c_str(), name.full.c_str(), expansion.c_str())) {
        show_error(page, "Error adding alias!");
        return;
    }
    if (picked) {
        page_state.picked_name = name.full;
    }
    fill_alias_list();
    if (picked) {
        SetDlgItemTextA(page, IDC_ALIAS, name.full.c_str());
        SetDlgItemTextA(page, IDC_EXPANSION, expansion.c_str());
    }
}

// Every row, not only the picked one: a row left highlighted would be picked
// while the page acts on none.
void clear_page(HWND page) {
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
    set_row_selected(page_state.list_window, -1, false);
    page_state.selected_item = -1;
}
