#include "prefs/page_rename.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_name_rule.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_actions.h"
#include "prefs/page_notices.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"
#include "prefs/typed_name.h"

namespace {

// Why the alias cannot take the name, said for the user, or "" when the
// name rule lets it: whether alias.txt can keep it and whether another
// alias has it, the store finds.
std::string rename_refusal_reason(const typed_name_record& name) {
    return name_refusal_reason(alias_name_refusal(name.full), name.full);
}

void refuse_rename(const alias_record* alias, const std::string& label, const std::string& why) {
    tell_page_refusal("Error renaming alias!\n" + why);
    page_state.relabel = alias;
    page_state.refused_label = label;
}

}  // namespace

void edit_highlighted_label(HWND page) {
    HWND list = GetDlgItem(page, IDC_ALIAS_LIST);
    int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
    if (row == -1) {
        row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    if (row == -1) {
        return;
    }
    SetFocus(list);
    SendMessageA(list, LVM_EDITLABELA, row, 0);
}

bool label_edit_begins(int row) {
    page_state.labelled = row_record(row);
    return page_state.labelled == nullptr;
}

// True while the focus is on the list or its label's edit control: the edit
// ended by Enter, not because another window took the focus.
static bool focus_in_list(HWND page) {
    HWND list = GetDlgItem(page, IDC_ALIAS_LIST);
    HWND focus = GetFocus();
    return focus && (focus == list || IsChild(list, focus));
}

void label_edit_ends(HWND page, const char* label) {
    const alias_record* alias = page_state.labelled;
    bool relabelled = alias && alias == page_state.relabelled;
    page_state.labelled = nullptr;
    page_state.relabelled = nullptr;
    // Escape, or an edit the list ended itself.
    if (!label || !alias) {
        return;
    }
    // A label edited again after a refusal whose focus was taken (by the
    // window that the box gave back its activation to, say) is no new try:
    // the text goes to the Alias box, so that nothing typed is lost.
    if (relabelled && !focus_in_list(page)) {
        SetDlgItemTextA(page, IDC_ALIAS, label);
        return;
    }
    page_state.renaming = alias;
    page_state.new_label = label;
    PostMessageA(page, page_rename_message, 0, 0);
}

void rename_noted_alias(HWND page) {
    const alias_record* alias = page_state.renaming;
    page_state.renaming = nullptr;
    if (!alias) {
        return;  // released since the edit ended
    }
    std::string label = page_state.new_label;
    typed_name_record name = typed_name(label);
    if (name.full == alias->name) {
        return;
    }
    std::string why = rename_refusal_reason(name);
    if (!why.empty()) {
        refuse_rename(alias, label, why);
        return;
    }
    // One change of the store: the alias moves to the end with its pick and
    // highlight, alias.txt is written once, and when it cannot be done the
    // old alias stays.
    alias_change_outcome_record outcome = rename_alias_record(alias, name.full, alias->expansion);
    if (outcome.refusal == alias_change_refusal::no_such_alias) {
        return;  // gone since the edit ended
    }
    if (outcome.refusal != alias_change_refusal::none) {
        why = stored_alias_refusal_reason(outcome, name.full);
        refuse_rename(alias, label, why.empty() ? "There was no memory left to make the renamed alias." : why);
        return;
    }
    const alias_record* renamed = outcome.came.front();
    sync_alias_list();
    if (page_state.picked == renamed) {
        SetDlgItemTextA(page, IDC_ALIAS, renamed->name);
        SetDlgItemTextA(page, IDC_EXPANSION, renamed->expansion);
    }
}

void reopen_refused_label(HWND page) {
    const alias_record* alias = page_state.relabel;
    page_state.relabel = nullptr;
    int row = record_row(alias);
    if (row == -1 || !page_shown()) {
        return;
    }
    HWND list = GetDlgItem(page, IDC_ALIAS_LIST);
    SetFocus(list);
    HWND editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, row, 0));
    if (editor) {
        page_state.relabelled = alias;
        SetWindowTextA(editor, page_state.refused_label.c_str());
        SendMessageA(editor, EM_SETSEL, 0, -1);
    }
}
