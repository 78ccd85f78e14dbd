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
#include "prefs/page_notices.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"

namespace {

// The box's whole text: the boxes take texts of any length.
std::string box_text(HWND page, int box) {
    int length = GetWindowTextLengthA(GetDlgItem(page, box));
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetDlgItemTextA(page, box, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

void show_error(HWND, const char* text) {
    tell_page_refusal(text);
}

}  // namespace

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

namespace {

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
    const alias_record* old = find_alias(name.full.c_str());
    bool picked = old && old == page_state.picked;
    bool highlighted = old && is_highlighted(old);
    // In one step of the table: when memory runs out the old alias stays,
    // and alias.txt is written once, never without the alias.
    bool added = ::replace_alias(name.full.c_str(), name.full.c_str(), expansion.c_str());
    // The new record is the table's last.
    const alias_record* replacement = added ? alias_at(alias_count() - 1) : nullptr;
    if (picked) {
        page_state.picked = replacement;
    }
    sync_alias_list(highlighted && replacement ? std::vector<const alias_record*>{replacement}
                                               : std::vector<const alias_record*>{});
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
    sync_alias_list();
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

void pick_highlighted_row(HWND page) {
    std::vector<const alias_record*> highlighted = highlighted_records();
    page_state.picked = highlighted.empty() ? nullptr : highlighted.front();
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
