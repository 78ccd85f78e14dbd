#include "prefs/prefs_hosting.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "aliases/alias_store.h"
#include "host_api/host_requests.h"
#include "prefs/alias_list.h"
#include "prefs/alias_page_ids.h"
#include "prefs/page_dialog_proc.h"
#include "prefs/page_dialogs.h"
#include "prefs/page_removal.h"
#include "prefs/page_rows.h"
#include "prefs/page_state.h"

// A constant of the module: the host may keep the pointer while it is loaded.
static char page_name[] = "Aliases";

void declare_page() {
    prefs_init_record record = {sizeof(prefs_init_record), 1, page_name, 0};
    send_request("prefsInitialize", &record);
}

// Byte for byte with "Aliases" and its zero byte, stopping at the first byte
// that differs: at most 8 bytes of the host's text are read.
static bool names_this_page(const char* name) {
    if (!name) {
        return false;
    }
    for (size_t i = 0; i < sizeof page_name; ++i) {
        if (name[i] != page_name[i]) {
            return false;
        }
    }
    return true;
}

// Writes exactly the texts and their zero bytes, no further byte of the fields.
static void write_page_texts(prefs_page_record* record) {
    static const char title[] = "Alias Plugin";
    static const char description[] = "Varn style Alias.";
    std::memcpy(record->title, title, sizeof title);
    std::memcpy(record->description, description, sizeof description);
    record->reserved = 0;
}

// The parent and the position are taken from the show that creates the page.
static void create_page(const prefs_page_record* record, HINSTANCE module) {
    // The list needs the list-view class; a host that has not registered it
    // still gets its page.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    page_state.page_window = add_dialog(module, IDD_ALIAS_PAGE,
                                        static_cast<HWND>(record->parent_window), &page_dialog_proc);
    if (!page_exists()) {
        return;  // the next show tries again
    }
    SetWindowPos(page_state.page_window, nullptr, record->x, record->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page_state.list_window = GetDlgItem(page_state.page_window, IDC_ALIAS_LIST);
    insert_columns(page_state.list_window);
}

static void show_page(const prefs_page_record* record, HINSTANCE module) {
    if (!page_exists()) {
        create_page(record, module);
    }
    if (!page_exists()) {
        return;
    }
    page_state.list_window = GetDlgItem(page_state.page_window, IDC_ALIAS_LIST);
    ShowWindow(page_state.page_window, SW_SHOW);
    // Afresh on every show, so that a second show lists nothing twice.
    fill_alias_list();
}

static void hide_page() {
    if (!page_exists()) {
        return;
    }
    ShowWindow(page_state.page_window, SW_HIDE);
    // The pick outlives the rows.
    empty_alias_list();
}

void prefs_show(prefs_page_record* record, HINSTANCE module) {
    if (!record || !names_this_page(record->page_name)) {
        return;
    }
    write_page_texts(record);
    if (record->code == 1) {
        read_unread_alias_file();
        show_page(record, module);
    } else if (record->code == 0) {
        hide_page();
    }
}

void prefs_action(prefs_page_record* record) {
    if (!record || (record->code != 0 && record->code != 2)) {
        return;
    }
    remove_page();
}

void remove_page() {
    if (!page_exists()) {
        return;
    }
    // The pick outlives the page.
    own_list_change_record own_change;
    remove_dialog(page_state.page_window);
    page_state.page_window = nullptr;
    page_state.list_window = nullptr;
    // A sort, and an undo, hold while the page stays open.
    forget_row_order();
    forget_last_removal();
}

void refresh_page_list() {
    // A hidden page's list is empty until its next show fills it.
    sync_alias_list();
}
