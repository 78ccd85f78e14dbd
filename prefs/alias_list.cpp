/*
 * Sets up the list's two columns and supplies cell texts on request. The rows hold no text of
 * their own: when the list needs a cell, the page's dialog procedure looks up the row's record,
 * and answer_cell_text copies the text into the list's buffer. The column numbers given in
 * insert_columns come back in those requests and choose name or expansion.
 */
#include "prefs/alias_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

void fit_columns(HWND list) {
    RECT client;
    if (!list || !GetClientRect(list, &client)) {
        return;
    }
    int name_width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    int rest = client.right - client.left - name_width;
    // With a client width of 600 and a name column of 100, rest is 500; a second column already
    // that wide is left alone.
    if (name_width <= 0 || rest <= 0 ||
        rest == static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0))) {
        return;
    }
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(rest, 0));
}

void prepare_alias_list(HWND list) {
    DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
}

const char* record_cell_text(const alias_record* record, int column) {
    if (!record) {
        return "";
    }
    const char* text = column == 1 ? record->expansion : record->name;
    return text ? text : "";
}

void answer_cell_text(NMLVDISPINFOA* request, const alias_record* record) {
    LVITEMA& item = request->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) {
        return;
    }
    const char* text = record_cell_text(record, item.iSubItem);
    // cchTextMax counts the terminating zero, so a buffer of 260 takes at most 259 bytes of text.
    size_t length = std::min(std::strlen(text), static_cast<size_t>(item.cchTextMax) - 1);
    std::memcpy(item.pszText, text, length);
    item.pszText[length] = '\0';
}

void answer_cell_text(NMLVDISPINFOW* request, const alias_record* record) {
    LVITEMW& item = request->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) {
        return;
    }
    const char* text = record_cell_text(record, item.iSubItem);
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // size counts the terminating zero: "abc" gives 4, of which at most 3 are copied. A failed
    // conversion gives 0; one zero is kept then, so that wide.size() - 1 cannot wrap.
    std::vector<wchar_t> wide(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    size_t length = std::min(wide.size() - 1, static_cast<size_t>(item.cchTextMax) - 1);
    std::memcpy(item.pszText, wide.data(), length * sizeof(wchar_t));
    item.pszText[length] = L'\0';
}

void set_row_selected(HWND list, int row, bool selected) {
    // Must outlive the send: the list notifies the page before SendMessageA returns, and the page
    // takes a selection change for the user's unless page_state.own_list_changes is nonzero.
    own_list_change_record own_change;
    LVITEMA item = {};
    item.state = selected ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
