#include "prefs/page_dialog_proc.h"

#include <commctrl.h>

#include <string>

#include "aliases/alias_record.h"
#include "aliases/user_notices.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/label_tip.h"
#include "prefs/page_actions.h"
#include "prefs/page_state.h"
#include "prefs/unicode_boxes.h"

// The boxes take texts of any length, so that what they show is what Add
// stores; the list highlights whole rows and shows cut texts in a tip.
static void on_init(HWND page) {
    make_unicode_box(page, IDC_ALIAS);
    make_unicode_box(page, IDC_EXPANSION);
    SendDlgItemMessageA(page, IDC_ALIAS, EM_SETLIMITTEXT, 0, 0);
    SendDlgItemMessageA(page, IDC_EXPANSION, EM_SETLIMITTEXT, 0, 0);
    prepare_alias_list(GetDlgItem(page, IDC_ALIAS_LIST));
    attach_label_tip(page, GetDlgItem(page, IDC_ALIAS_LIST));
}

// The pick is the first highlighted row from the top, and the boxes show its
// alias as the table holds it, whole. A row whose alias has gone since the
// list was filled shows what the row shows.
static void on_pick(HWND page) {
    HWND list = page_state.list_window;
    int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    page_state.selected_item = row;
    if (row == -1) {
        SetDlgItemTextA(page, IDC_ALIAS, "");
        SetDlgItemTextA(page, IDC_EXPANSION, "");
        return;
    }
    const alias_record* alias = alias_of_row(row);
    page_state.picked_name = alias ? alias->name : list_cell_text(list, row, 0);
    std::string expansion = alias ? alias->expansion : list_cell_text(list, row, 1);
    SetDlgItemTextA(page, IDC_ALIAS, page_state.picked_name.c_str());
    SetDlgItemTextA(page, IDC_EXPANSION, expansion.c_str());
}

// A highlight that the user moved, by mouse or keyboard; the page's own
// changes of the list are not.
static bool selection_moved(const NMLISTVIEW* change) {
    return page_state.own_list_changes == 0 && (change->uChanged & LVIF_STATE) &&
           ((change->uOldState ^ change->uNewState) & LVIS_SELECTED);
}

// The list answers a label edit with the page's answer, FALSE: it keeps its
// label, and a renaming lists the table afresh.
static void on_label_edited(HWND page, const NMLVDISPINFOA* edit) {
    rename_row_alias(page, edit->item.iItem, edit->item.pszText);
}

static void on_label_edited(HWND page, const NMLVDISPINFOW* edit) {
    if (!edit->item.pszText) {
        rename_row_alias(page, edit->item.iItem, nullptr);
        return;
    }
    int size = WideCharToMultiByte(CP_ACP, 0, edit->item.pszText, -1, nullptr, 0, nullptr, nullptr);
    std::string label(size > 0 ? static_cast<size_t>(size) : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, edit->item.pszText, -1, &label[0], size, nullptr, nullptr);
    rename_row_alias(page, edit->item.iItem, label.c_str());
}

static void on_notify(HWND page, WPARAM control, const NMHDR* header) {
    if (!header || LOWORD(control) != IDC_ALIAS_LIST) {
        return;
    }
    switch (header->code) {
    case NM_CLICK:
        // Also a click on the row already picked: the boxes show its alias again.
        on_pick(page);
        break;
    case LVN_ITEMCHANGED:
        if (selection_moved(reinterpret_cast<const NMLISTVIEW*>(header))) {
            on_pick(page);
        }
        break;
    case LVN_ENDLABELEDITA:
        on_label_edited(page, reinterpret_cast<const NMLVDISPINFOA*>(header));
        break;
    case LVN_ENDLABELEDITW:
        on_label_edited(page, reinterpret_cast<const NMLVDISPINFOW*>(header));
        break;
    default:
        break;
    }
}

// The control's id alone decides; its notification code is not looked at.
static void on_command(HWND page, WPARAM command) {
    switch (LOWORD(command)) {
    case IDC_ADD:
        add_from_boxes(page);
        break;
    case IDC_REMOVE:
        remove_picked_alias(page);
        break;
    case IDC_CLEAR:
        SetFocus(GetDlgItem(page, IDC_ALIAS));
        clear_page(page);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    // What a page action found to tell is shown over the page once it is done.
    notice_scope_record scope(page);
    try {
        switch (message) {
        case WM_INITDIALOG:
            on_init(page);
            break;
        case WM_NOTIFY:
            on_notify(page, wparam, reinterpret_cast<const NMHDR*>(lparam));
            break;
        case WM_COMMAND:
            on_command(page, wparam);
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may leave a dialog procedure; the page stays as it was.
    }
    return FALSE;
}
