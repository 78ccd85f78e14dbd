#include "prefs/page_dialog_proc.h"

#include <commctrl.h>

#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_actions.h"
#include "prefs/page_state.h"

// A click on the list: the first selected row from the top is picked and
// copied into the boxes; a click that leaves no row selected picks nothing.
static void on_pick(HWND page) {
    HWND list = page_state.list_window;
    int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    page_state.selected_item = row;
    if (row == -1) {
        SetDlgItemTextA(page, IDC_ALIAS, "");
        SetDlgItemTextA(page, IDC_EXPANSION, "");
        return;
    }
    page_state.picked_name = list_cell_text(list, row, 0);
    std::string expansion = list_cell_text(list, row, 1);
    SetDlgItemTextA(page, IDC_ALIAS, page_state.picked_name.c_str());
    SetDlgItemTextA(page, IDC_EXPANSION, expansion.c_str());
}

// Only a click on the list counts; selecting with the keyboard is no pick, and
// label editing is left to the list view, which then keeps the old label.
static void on_notify(HWND page, WPARAM control, const NMHDR* header) {
    if (!header || LOWORD(control) != IDC_ALIAS_LIST || header->code != static_cast<UINT>(NM_CLICK)) {
        return;
    }
    on_pick(page);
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
    try {
        switch (message) {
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
