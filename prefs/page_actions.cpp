#include "prefs/page_actions.h"

#include <string>
#include <vector>

#include "aliases/alias_file_format.h"
#include "aliases/alias_record.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/command_records.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_state.h"

namespace {

// A name as typed in the alias box, in the two forms the table wants: "brb"
// and "/brb" are the same alias, "/brb" (full, for lookups and removal) and
// "brb" (bare, for the tests of what may be a name).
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

// The box's whole text: the boxes take texts of any length.
std::string box_text(HWND page, int box) {
    int length = GetWindowTextLengthA(GetDlgItem(page, box));
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetDlgItemTextA(page, box, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

void show_error(HWND page, const char* text) {
    MessageBoxA(page, text, "Error", MB_OK | MB_ICONINFORMATION);
}

// The refusal of a name as Add and a renaming make it, or null for a name
// that can be used. A name with a space could never be sent: the host sends
// "/my sig" as typed, and "brb " would look like "/brb" in the list. A
// command's name in any letter case would be taken as the command.
const char* name_refusal(const typed_name_record& name) {
    // "/" alone is the empty name with its "/".
    if (name.bare.empty()) {
        return "Cannot add NULL alias";
    }
    if (name.bare.find(' ') != std::string::npos) {
        return "Alias names cannot contain spaces";
    }
    if (is_command_name(name.full.c_str())) {
        return "Error adding alias!";
    }
    return nullptr;
}

void focus_alias_box(HWND page) {
    SetFocus(GetDlgItem(page, IDC_ALIAS));
}

// An alias the table holds gets the new expansion: it is removed and added
// again, and so moves to the end. The pick stays with the alias it named.
void replace_alias(HWND page, const typed_name_record& name, const std::string& expansion) {
    // Checked first, so that a replacement never removes an alias that it
    // cannot add again.
    if (!alias_text_storable(name.full.c_str()) || !alias_text_storable(expansion.c_str())) {
        show_error(page, "Error adding alias!");
        return;
    }
    // In one step of the table: when memory runs out the old alias stays,
    // and alias.txt is written once, never without the alias.
    bool added = ::replace_alias(name.full.c_str(), name.full.c_str(), expansion.c_str());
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
    if (!add_alias(name.full.c_str(), expansion.c_str())) {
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
    // An empty name is told before a missing expansion, any other refusal
    // of the name after it.
    const char* refusal = name_refusal(name);
    if (refusal && name.bare.empty()) {
        show_error(page, refusal);
        return;
    }
    if (expansion.empty()) {
        show_error(page, "Can't add an alias without an expansion");
        return;
    }
    if (refusal) {
        show_error(page, refusal);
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
    if (const char* refusal = name_refusal(name)) {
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
