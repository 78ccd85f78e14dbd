#include "prefs/page_actions.h"

#include <string>
#include <vector>

#include "aliases/alias_file_format.h"
#include "aliases/alias_table.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_state.h"

namespace {

// A name as typed in the alias box, in the two forms the table wants: "brb"
// and "/brb" are the same alias, "/brb" (full, for lookups and removal) and
// "brb" (bare, for add_alias, which puts the "/" in front).
struct typed_name_record {
    std::string full;
    std::string bare;
};

typed_name_record typed_name(const std::string& text) {
    if (!text.empty() && text[0] == '/') {
        return {text, text.substr(1)};
    }
    return {"/" + text, text};
}

std::string box_text(HWND page, int box) {
    std::vector<char> buffer(text_buffer_size, '\0');
    GetDlgItemTextA(page, box, buffer.data(), text_buffer_size);
    return buffer.data();
}

void show_error(HWND page, const char* text) {
    MessageBoxA(page, text, "Error", MB_OK | MB_ICONINFORMATION);
}

void focus_alias_box(HWND page) {
    SetFocus(GetDlgItem(page, IDC_ALIAS));
}

// An alias the table holds gets the new expansion: it is removed and added
// again, and so moves to the end. The pick stays with the alias it named.
void replace_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    // Checked first, so that a replacement never removes an alias that it
    // cannot add again.
    if (!alias_text_storable(name.bare.c_str()) || !alias_text_storable(expansion.c_str())) {
        show_error(page, "Error adding alias!");
        return;
    }
    // In one step of the table: when memory runs out the old alias stays,
    // and alias.txt is written once, never without the alias.
    bool added = ::replace_alias(name.full.c_str(), name.bare.c_str(), expansion.c_str());
    fill_alias_list();
    if (!added) {
        // The boxes keep the texts, so that Add can be pressed again.
        show_error(page, "Error adding alias!");
        return;
    }
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
}

void add_new_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    if (!add_alias(name.bare.c_str(), expansion.c_str())) {
        show_error(page, "Error adding alias!");
        return;
    }
    page_state.selected_item = -1;
    fill_alias_list();
    clear_page(page);
    focus_alias_box(page);
}

}  // namespace

void add_from_boxes(HWND page) {
    std::string name_text = box_text(page, IDC_ALIAS);
    std::string expansion = box_text(page, IDC_EXPANSION);
    typed_name_record name = typed_name(name_text);
    // "/" alone is the empty name with its "/".
    if (name.bare.empty()) {
        show_error(page, "Cannot add NULL alias");
        return;
    }
    if (expansion.empty()) {
        show_error(page, "Can't add an alias without an expansion");
        return;
    }
    if (find_alias(name.full.c_str())) {
        replace_alias(page, name, expansion);
    } else {
        add_new_alias(page, name, expansion);
    }
}

void remove_picked_alias(HWND page) {
    if (page_state.selected_item == -1) {
        show_error(page, "No alias selected to be deleted!");
        return;
    }
    std::string name = list_cell_text(page_state.list_window, page_state.selected_item, 0);
    bool removed = remove_alias(name.c_str());
    page_state.selected_item = -1;
    fill_alias_list();
    if (!removed) {
        show_error(page, "Error deleting alias!");
    }
    clear_page(page);
    focus_alias_box(page);
}

void clear_page(HWND page) {
    SetDlgItemTextA(page, IDC_ALIAS, "");
    SetDlgItemTextA(page, IDC_EXPANSION, "");
    set_row_selected(page_state.list_window, page_state.selected_item, false);
    page_state.selected_item = -1;
}
