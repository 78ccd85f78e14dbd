#include "prefs/alias_list.h"

#include <commctrl.h>

#include <vector>

#include "aliases/alias_record.h"
#include "aliases/alias_table.h"
#include "prefs/page_state.h"

bool insert_columns(HWND list) {
    static char alias_heading[] = "Alias";
    static char expansion_heading[] = "Expansion";
    struct column_record {
        int width;
        char* heading;
    };
    const column_record columns[] = {{100, alias_heading}, {500, expansion_heading}};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].width;
        column.pszText = columns[i].heading;
        column.iSubItem = i;
        if (SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column)) == -1) {
            return false;
        }
    }
    return true;
}

// The list view copies both texts, so the row holds no pointer into the table.
static void insert_row(HWND list, int row, const char* name, const char* expansion) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    item.pszText = const_cast<char*>(name);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMA cell = {};
    cell.iSubItem = 1;
    cell.pszText = const_cast<char*>(expansion);
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
}

// The first row whose alias has the picked name, or -1.
static int picked_row() {
    if (page_state.selected_item == -1) {
        return -1;
    }
    for (size_t i = 0; i < alias_count(); ++i) {
        if (alias_name_equal(alias_at(i)->name, page_state.picked_name.c_str())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void prepare_alias_list(HWND list) {
    DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
}

void fill_alias_list() {
    own_list_change_record own_change;
    HWND list = page_state.list_window;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < alias_count(); ++i) {
        const alias_record* alias = alias_at(i);
        insert_row(list, static_cast<int>(i), alias->name, alias->expansion);
    }
    page_state.selected_item = picked_row();
    if (page_state.selected_item != -1) {
        set_row_selected(list, page_state.selected_item, true);
    }
}

std::string list_cell_text(HWND list, int row, int column) {
    // The list answers with the length it copied: a text that filled the
    // buffer may have been cut, so it is read again into twice the room.
    for (size_t room = 256;; room *= 2) {
        std::vector<char> buffer(room, '\0');
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(room);
        LRESULT copied = SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        // The list view may answer with a text of its own instead of filling ours.
        if (item.pszText != buffer.data()) {
            return item.pszText ? std::string(item.pszText) : std::string();
        }
        if (static_cast<size_t>(copied) + 1 < room || room > (1u << 30)) {
            return std::string(buffer.data());
        }
    }
}

const alias_record* alias_of_row(int row) {
    if (row < 0) {
        return nullptr;
    }
    return find_alias(list_cell_text(page_state.list_window, row, 0).c_str());
}

void set_row_selected(HWND list, int row, bool selected) {
    own_list_change_record own_change;
    LVITEMA item = {};
    item.state = selected ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
