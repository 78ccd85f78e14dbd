#include "prefs/page_dialog_proc.h"

#include <commctrl.h>

#include <string>

#include "aliases/user_notices.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/label_tip.h"
#include "prefs/page_actions.h"
#include "prefs/page_keys.h"
#include "prefs/page_removal.h"
#include "prefs/page_rename.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"
#include "prefs/type_to_find.h"
#include "prefs/unicode_boxes.h"

namespace {

// The boxes take texts of any length, so that what they show is what Add
// stores; the list highlights whole rows and shows cut texts in a tip.
void on_init(HWND page) {
    make_unicode_box(page, IDC_ALIAS);
    make_unicode_box(page, IDC_EXPANSION);
    SendDlgItemMessageA(page, IDC_ALIAS, EM_SETLIMITTEXT, 0, 0);
    SendDlgItemMessageA(page, IDC_EXPANSION, EM_SETLIMITTEXT, 0, 0);
    prepare_alias_list(GetDlgItem(page, IDC_ALIAS_LIST));
    attach_label_tip(page, GetDlgItem(page, IDC_ALIAS_LIST));
    watch_page_keys(page);
}

// A highlight that the user moved, by mouse or keyboard; the page's own
// changes of the list are not.
bool selection_moved(const NMLISTVIEW* change) {
    return page_state.own_list_changes == 0 && (change->uChanged & LVIF_STATE) &&
           ((change->uOldState ^ change->uNewState) & LVIS_SELECTED);
}

bool range_selection_moved(const NMLVODSTATECHANGE* change) {
    return page_state.own_list_changes == 0 && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED);
}

// The list's own keys come first; these are the page's, as in other lists
// of Windows.
void on_list_key(HWND page, WORD key) {
    bool control = control_key_down();
    if (key == VK_DELETE && !control) {
        remove_highlighted_aliases(page);
    } else if (key == VK_F2 && !control) {
        edit_highlighted_label(page);
    } else if (key == 'A' && control) {
        set_row_selected(page_state.list_window, -1, true);
        pick_highlighted_row(page);
    } else if (key == 'Z' && control) {
        undo_last_removal(page);
    }
}

// The list's ANSI copy of a label, as Unicode; null for Escape.
std::wstring widen_label(const char* label) {
    int size = MultiByteToWideChar(CP_ACP, 0, label, -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, label, -1, &wide[0], size);
    return wide.c_str();
}

// Answers the list explicitly, whatever the dialog procedure returns for
// other messages: FALSE lets a label edit begin, and keeps the list's own
// label at its end (the page lists the renamed alias itself).
INT_PTR answer_list(HWND page, LRESULT result) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// The list's header, whose notifications the list hands on to the page.
bool from_list_header(const NMHDR* header) {
    return page_state.list_window &&
           header->hwndFrom == reinterpret_cast<HWND>(SendMessageA(page_state.list_window, LVM_GETHEADER, 0, 0));
}

INT_PTR on_notify(HWND page, WPARAM control, const NMHDR* header) {
    if (header && (header->code == HDN_DIVIDERDBLCLICKA || header->code == HDN_DIVIDERDBLCLICKW) &&
        from_list_header(header)) {
        // After the list's own sizing, which fits the rows and cuts the heading.
        size_column_to_fit(reinterpret_cast<const NMHEADERA*>(header)->iItem);
        return FALSE;
    }
    if (!header || LOWORD(control) != IDC_ALIAS_LIST) {
        return FALSE;
    }
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* request = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
        answer_cell_text(request, row_record(request->item.iItem));
        break;
    }
    case LVN_GETDISPINFOW: {
        auto* request = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header));
        answer_cell_text(request, row_record(request->item.iItem));
        break;
    }
    case LVN_ODFINDITEMA:
        return answer_list(page, answer_find_request(reinterpret_cast<const NMLVFINDITEMA*>(header)));
    case LVN_ODFINDITEMW:
        return answer_list(page, answer_find_request(reinterpret_cast<const NMLVFINDITEMW*>(header)));
    case NM_CLICK:
        // Also a click on the row already picked: the boxes show its alias again.
        pick_highlighted_row(page);
        break;
    case LVN_ITEMCHANGED:
        if (selection_moved(reinterpret_cast<const NMLISTVIEW*>(header))) {
            pick_highlighted_row(page);
        }
        break;
    case LVN_ODSTATECHANGED:
        if (range_selection_moved(reinterpret_cast<const NMLVODSTATECHANGE*>(header))) {
            pick_highlighted_row(page);
        }
        break;
    case LVN_KEYDOWN:
        on_list_key(page, reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
        break;
    case LVN_COLUMNCLICK:
        sort_rows_by(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        break;
    case LVN_BEGINLABELEDITA:
        return answer_list(page, label_edit_begins(header->hwndFrom, reinterpret_cast<const NMLVDISPINFOA*>(header)->item.iItem));
    case LVN_BEGINLABELEDITW:
        return answer_list(page, label_edit_begins(header->hwndFrom, reinterpret_cast<const NMLVDISPINFOW*>(header)->item.iItem));
    case LVN_ENDLABELEDITA: {
        const char* label = reinterpret_cast<const NMLVDISPINFOA*>(header)->item.pszText;
        label_edit_ends(page, label ? widen_label(label).c_str() : nullptr);
        return answer_list(page, FALSE);
    }
    case LVN_ENDLABELEDITW:
        label_edit_ends(page, reinterpret_cast<const NMLVDISPINFOW*>(header)->item.pszText);
        return answer_list(page, FALSE);
    case NM_SETFOCUS:
        // Tab into the list: the row that the arrow keys move from is shown.
        focus_first_row_if_none();
        break;
    default:
        break;
    }
    return FALSE;
}

// The control's id alone decides; its notification code is not looked at.
void on_command(HWND page, WPARAM command) {
    switch (LOWORD(command)) {
    case IDC_ADD:
        add_from_boxes(page);
        break;
    case IDC_REMOVE:
        remove_highlighted_aliases(page);
        SetFocus(GetDlgItem(page, IDC_ALIAS));
        break;
    case IDC_CLEAR:
        SetFocus(GetDlgItem(page, IDC_ALIAS));
        clear_page(page);
        break;
    default:
        break;
    }
}

INT_PTR handle_message(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(page);
        break;
    case WM_NOTIFY:
        return on_notify(page, wparam, reinterpret_cast<const NMHDR*>(lparam));
    case WM_COMMAND:
        on_command(page, wparam);
        break;
    case WM_DESTROY:
        destroy_label_tip();
        break;
    case page_refresh_message:
        sync_alias_list();
        break;
    case page_rename_message:
        rename_noted_alias(page);
        break;
    case page_label_message:
        open_noted_label(page);
        break;
    default:
        break;
    }
    return FALSE;
}

// Page messages being handled: above 1 for one that came through the loop
// of a box that a page message shows.
int open_page_messages = 0;

}  // namespace

INT_PTR CALLBACK page_dialog_proc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    INT_PTR answer = FALSE;
    ++open_page_messages;
    {
        // What a page action found to tell is shown over the page once it is done.
        notice_scope_record scope(page);
        try {
            answer = handle_message(page, message, wparam, lparam);
        } catch (...) {
            // Nothing may leave a dialog procedure; the page stays as it was.
        }
    }
    --open_page_messages;
    try {
        // Once its box has gone and given the focus back (not from a message
        // that comes through the box's loop, while it closes), a refused
        // rename's label is edited again.
        if (open_page_messages == 0) {
            reopen_refused_label(page);
        }
    } catch (...) {
    }
    return answer;
}
