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
#include "prefs/unicode_boxes.h"

namespace {

// Why the alias cannot take the name, said for the user, or "" when the
// name rule lets it: whether alias.txt can keep it and whether another
// alias has it, the store finds.
std::string rename_refusal_reason(const ansi_box_text_record& label, const typed_name_record& name) {
    if (label.lacking) {
        return lacking_character_reason("name", label.lacking);
    }
    return name_refusal_reason(alias_name_refusal(name.full), name.full);
}

void refuse_rename(const alias_record* alias, const std::wstring& label, const std::string& why) {
    tell_page_refusal("Error renaming alias!\n" + why);
    page_state.relabel = alias;
    page_state.refused_label = label;
}

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// True while the label's edit control has the focus: the edit ended by
// Enter, not because another window took the focus. Without the control,
// the focus on the list or within it.
bool ended_by_key(HWND page, HWND editor) {
    HWND focus = GetFocus();
    if (editor && IsWindow(editor)) {
        return focus == editor;
    }
    HWND list = GetDlgItem(page, IDC_ALIAS_LIST);
    return focus && (focus == list || IsChild(list, focus));
}

// The label can take the focus and keep it: no message box is over the
// page (a box disables the window it belongs to), and the page's window is
// the active one again. Where the activation that a closed box gives back
// comes later (Wine takes it from the X server), the window would give the
// focus back to the control it last had, after the label took it, and the
// label would close; the page waits for it instead (the list's or a box's
// focus is a page message).
bool label_can_take_focus(HWND page) {
    HWND top = GetAncestor(page, GA_ROOT);
    return top && IsWindowEnabled(top) && GetActiveWindow() == top;
}

// Every label is edited in a Unicode edit control, which keeps what the
// code page lacks, so that the rename's one narrowing can tell it.
HWND open_label(HWND list, int row) {
    SetFocus(list);
    return reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, row, 0));
}

}  // namespace

void edit_highlighted_label(HWND page) {
    HWND list = GetDlgItem(page, IDC_ALIAS_LIST);
    int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
    if (row == -1) {
        row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    if (row != -1) {
        open_label(list, row);
    }
}

bool label_edit_begins(HWND list, int row) {
    const alias_record* alias = row_record(row);
    HWND editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
    // An ANSI edit control (LVM_EDITLABELA, or a list view that makes one
    // itself) turns a character the code page lacks into "?" or a
    // look-alike as it is typed: that edit does not begin, and the label
    // opens in a Unicode one, from the page's own message, once the list
    // is done with this one.
    if (alias && editor && !IsWindowUnicode(editor)) {
        page_state.unicode_label = alias;
        PostMessageA(GetParent(list), page_label_message, 0, 0);
        return true;
    }
    page_state.labelled = alias;
    page_state.label_editor = editor;
    return alias == nullptr;
}

void open_noted_label(HWND page) {
    const alias_record* alias = page_state.unicode_label;
    page_state.unicode_label = nullptr;
    int row = record_row(alias);
    if (row != -1 && page_shown()) {
        open_label(GetDlgItem(page, IDC_ALIAS_LIST), row);
    }
}

void label_edit_ends(HWND page, const wchar_t* label) {
    const alias_record* alias = page_state.labelled;
    bool relabelled = alias && alias == page_state.relabelled;
    HWND editor = page_state.label_editor;
    page_state.labelled = nullptr;
    page_state.relabelled = nullptr;
    page_state.label_editor = nullptr;
    // Escape, or an edit the list ended itself.
    if (!label || !alias) {
        return;
    }
    std::wstring typed = editor && IsWindow(editor) ? window_text(editor) : std::wstring(label);
    // A label edited again after a refusal that lost the focus is no new
    // try. When the user went to another window, it opens again with the
    // text when they come back; when they clicked elsewhere on the page,
    // the text goes to the Alias box. Nothing typed is lost.
    if (relabelled && !ended_by_key(page, editor)) {
        HWND focus = GetFocus();
        if (!focus || !IsChild(GetAncestor(page, GA_ROOT), focus)) {
            page_state.relabel = alias;
            page_state.refused_label = typed;
            return;
        }
        SetWindowTextW(GetDlgItem(page, IDC_ALIAS), typed.c_str());
        return;
    }
    page_state.renaming = alias;
    page_state.new_label = typed;
    PostMessageA(page, page_rename_message, 0, 0);
}

void rename_noted_alias(HWND page) {
    const alias_record* alias = page_state.renaming;
    page_state.renaming = nullptr;
    if (!alias) {
        return;  // released since the edit ended
    }
    std::wstring typed = page_state.new_label;
    ansi_box_text_record label = narrow_to_code_page(typed);
    typed_name_record name = typed_name(label.text);
    if (!label.lacking && name.full == alias->name) {
        return;
    }
    std::string why = rename_refusal_reason(label, name);
    if (!why.empty()) {
        refuse_rename(alias, typed, why);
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
        refuse_rename(alias, typed, why.empty() ? "There was no memory left to make the renamed alias." : why);
        return;
    }
    sync_alias_list();
    if (outcome.came.empty()) {
        return;  // a change from inside the store's call outs took it again
    }
    const alias_record* renamed = outcome.came.front();
    focus_record_row(renamed);
    if (page_state.picked == renamed) {
        SetDlgItemTextA(page, IDC_ALIAS, renamed->name);
        SetDlgItemTextA(page, IDC_EXPANSION, renamed->expansion);
    }
}

void reopen_refused_label(HWND page) {
    static bool timer_set = false;
    if (page_state.relabel && !label_can_take_focus(page)) {
        // Asked again soon: the window's activation may come with no
        // message to the page.
        timer_set = SetTimer(page, reopen_label_timer, 50, nullptr) != 0;
        return;
    }
    if (timer_set) {
        KillTimer(page, reopen_label_timer);
        timer_set = false;
    }
    if (!page_state.relabel) {
        return;
    }
    const alias_record* alias = page_state.relabel;
    page_state.relabel = nullptr;
    int row = record_row(alias);
    if (row == -1 || !page_shown()) {
        return;
    }
    HWND editor = open_label(GetDlgItem(page, IDC_ALIAS_LIST), row);
    if (!editor) {
        return;
    }
    page_state.relabelled = alias;
    SetWindowTextW(editor, page_state.refused_label.c_str());
    SendMessageW(editor, EM_SETSEL, 0, -1);
    SetFocus(editor);
}
