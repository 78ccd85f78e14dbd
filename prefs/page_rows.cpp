#include "prefs/page_rows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "aliases/alias_table.h"
#include "prefs/alias_list.h"
#include "prefs/natural_order.h"
#include "prefs/page_state.h"
#include "prefs/typed_name.h"

namespace {

struct page_rows_record {
    std::vector<const alias_record*> records;
    // The table changed since the rows were built: they may hold released
    // records, and are only compared, never read, until built again.
    bool stale = true;
    // The list's count and highlights wait for the rows.
    bool list_behind = false;
    bool refresh_posted = false;
    // The records whose rows were highlighted, and the focused one, when
    // the table began to change.
    std::unordered_set<const alias_record*> kept_highlights;
    const alias_record* kept_focus = nullptr;
    int sort_column = -1;  // -1: table order
    bool descending = false;
};

page_rows_record rows;

int row_count() {
    return static_cast<int>(rows.records.size());
}

const char* sort_text(const alias_record* record) {
    return rows.sort_column == 1 ? record->expansion : record->name;
}

// The bytes of each row's order key kept for the sort: most keys are
// shorter, and two keys that agree this far are made whole, once each,
// only then (30,000-byte expansions made whole took 300 MB at 10,000 rows).
constexpr size_t kept_key_bytes = 64;

// Each text is made once into its order key, up to kept_key_bytes, in one
// buffer of keys; the sort moves small records of the key's first 24
// bytes, as three numbers, and the row's number, and reads the rest of a
// key with memcmp only when those agree (with 16 bytes, 100,000 expansions
// of common words took half as long again). The table's order settles the
// rest, as the sort is stable.
void order_rows() {
    if (rows.sort_column < 0) {
        return;
    }
    struct row_head_record {
        uint64_t head[3];
        size_t row;
    };
    const size_t count = rows.records.size();
    const sort_lead_bytes_record lead_bytes = sort_lead_bytes();
    std::string keys;
    std::vector<size_t> starts(count + 1);
    std::vector<bool> cut(count);
    for (size_t i = 0; i < count; ++i) {
        starts[i] = keys.size();
        cut[i] = append_order_key(keys, sort_text(rows.records[i]), lead_bytes, kept_key_bytes);
    }
    starts[count] = keys.size();
    std::string_view all(keys);
    auto key = [&](size_t row) { return all.substr(starts[row], starts[row + 1] - starts[row]); };
    std::vector<std::string> whole_keys;  // of the cut keys that met their like, by row
    auto whole_key = [&](size_t row) -> std::string_view {
        if (!cut[row]) {
            return key(row);
        }
        if (whole_keys.empty()) {
            whole_keys.resize(count);
        }
        if (whole_keys[row].empty()) {
            append_order_key(whole_keys[row], sort_text(rows.records[row]), lead_bytes);
        }
        return whole_keys[row];
    };
    std::vector<row_head_record> heads(count);
    for (size_t i = 0; i < count; ++i) {
        heads[i] = {{order_key_head(key(i), 0), order_key_head(key(i), 8), order_key_head(key(i), 16)}, i};
    }
    auto less = [&](const row_head_record& a, const row_head_record& b) {
        for (int part = 0; part < 3; ++part) {
            if (a.head[part] != b.head[part]) {
                return a.head[part] < b.head[part];
            }
        }
        int kept = compare_order_keys(key(a.row), key(b.row));
        if (kept != 0 || (!cut[a.row] && !cut[b.row])) {
            return kept < 0;
        }
        return compare_order_keys(whole_key(a.row), whole_key(b.row)) < 0;
    };
    bool descending = rows.descending;
    std::stable_sort(heads.begin(), heads.end(), [&](const row_head_record& a, const row_head_record& b) {
        return descending ? less(b, a) : less(a, b);
    });
    std::vector<const alias_record*> sorted(count);
    for (size_t i = 0; i < count; ++i) {
        sorted[i] = rows.records[heads[i].row];
    }
    rows.records.swap(sorted);
}

void build_rows() {
    const alias_record* const* table = alias_records();
    rows.records.assign(table, table + alias_count());
    order_rows();
    rows.stale = false;
}

void build_rows_if_stale() {
    if (rows.stale) {
        build_rows();
    }
}

int list_count() {
    return static_cast<int>(SendMessageA(page_state.list_window, LVM_GETITEMCOUNT, 0, 0));
}

// The list's highlights as records, while the rows still hold what the list
// shows.
void keep_highlights() {
    rows.kept_highlights.clear();
    rows.kept_focus = nullptr;
    if (!page_exists() || rows.stale || list_count() != row_count()) {
        return;
    }
    for (const alias_record* record : highlighted_records()) {
        rows.kept_highlights.insert(record);
    }
    int focus = static_cast<int>(SendMessageA(page_state.list_window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    rows.kept_focus = row_record(focus);
}

void post_refresh() {
    if (rows.refresh_posted || !page_exists()) {
        return;
    }
    rows.refresh_posted = PostMessageA(page_state.page_window, page_refresh_message, 0, 0) != FALSE;
}

void set_row_state(int row, UINT state, UINT mask) {
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    SendMessageA(page_state.list_window, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// The list shows the rows, with those of the given records highlighted.
void show_rows(const std::unordered_set<const alias_record*>& highlighted, const alias_record* focus) {
    own_list_change_record own_change;
    HWND list = page_state.list_window;
    SendMessageA(list, LVM_SETITEMCOUNT, rows.records.size(), 0);
    fit_columns(list);
    // Every row at once where every row is highlighted (the undo of a
    // removal of all): one message, not one for each row.
    bool all = !rows.records.empty() && highlighted.size() >= rows.records.size() &&
               std::all_of(rows.records.begin(), rows.records.end(),
                           [&](const alias_record* record) { return highlighted.count(record) != 0; });
    set_row_state(-1, all ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (!all && !highlighted.empty()) {
        for (int row = 0; row < row_count(); ++row) {
            if (highlighted.count(rows.records[row])) {
                set_row_state(row, LVIS_SELECTED, LVIS_SELECTED);
            }
        }
    }
    int focus_row = record_row(focus);
    if (focus_row != -1) {
        set_row_state(focus_row, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    InvalidateRect(list, nullptr, TRUE);
    rows.list_behind = false;
}

void show_sort_arrow() {
    HWND list = page_state.list_window;
    // The arrows came with version 6 of the common controls; version 5
    // keeps the two flags and draws nothing for them.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    for (int column = 0; column < 2; ++column) {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        if (!SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item))) {
            continue;
        }
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == rows.sort_column) {
            item.fmt |= rows.descending ? HDF_SORTDOWN : HDF_SORTUP;
        }
        SendMessageA(header, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&item));
    }
}

// The list's highlights are read only once it shows the rows: until then
// they name rows of records that may have gone.
void catch_up_list() {
    if (rows.list_behind) {
        sync_alias_list();
    }
}

}  // namespace

// Lets go of a record that went: what held it holds its successor, or
// nothing. Never fails.
static void forget_record(const alias_record* went, const alias_record* successor) {
    for (const alias_record** held : {&rows.kept_focus, &page_state.picked, &page_state.after_removal}) {
        if (*held == went) {
            *held = successor;
        }
    }
    for (const alias_record** held :
         {&page_state.labelled, &page_state.renaming, &page_state.relabel, &page_state.relabelled,
          &page_state.unicode_label}) {
        if (*held == went) {
            *held = nullptr;
        }
    }
}

void page_alias_table_changed(const alias_table_change_record& change) {
    try {
        // The first change since the list showed the rows: what it
        // highlights is taken down while every row's record is still alive
        // (what went is released only once this returns).
        if (!rows.list_behind) {
            keep_highlights();
            rows.list_behind = true;
            post_refresh();
        }
        for (size_t i = 0; i < change.went_count; ++i) {
            const alias_record* successor = change.successors ? change.successors[i] : nullptr;
            if (rows.kept_highlights.erase(change.went[i]) > 0 && successor) {
                rows.kept_highlights.insert(successor);
            }
        }
    } catch (...) {
        // Memory ran out: the highlights go, never a record that went.
        rows.kept_highlights.clear();
        rows.kept_focus = nullptr;
        rows.list_behind = true;
        post_refresh();
    }
    rows.stale = true;
    for (size_t i = 0; i < change.went_count; ++i) {
        forget_record(change.went[i], change.successors ? change.successors[i] : nullptr);
    }
}

const alias_record* row_record(int row) {
    build_rows_if_stale();
    if (row < 0 || row >= row_count()) {
        return nullptr;
    }
    return rows.records[row];
}

int record_row(const alias_record* record) {
    if (!record) {
        return -1;
    }
    build_rows_if_stale();
    auto found = std::find(rows.records.begin(), rows.records.end(), record);
    return found == rows.records.end() ? -1 : static_cast<int>(found - rows.records.begin());
}

std::vector<const alias_record*> highlighted_records() {
    catch_up_list();
    std::vector<const alias_record*> found;
    HWND list = page_state.list_window;
    if (!list) {
        return found;
    }
    // Ctrl+A: every row, without asking the list for each.
    if (row_count() > 0 && SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == row_count() && list_count() == row_count()) {
        return rows.records;
    }
    for (int row = -1;;) {
        row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        const alias_record* record = row_record(row);
        if (!record) {
            return found;
        }
        found.push_back(record);
    }
}

const alias_record* first_highlighted_record() {
    catch_up_list();
    HWND list = page_state.list_window;
    if (!list) {
        return nullptr;
    }
    // The list walks its rows from the top to find a highlighted one (at
    // 100,000 rows, tens of milliseconds): not for none, nor for the one
    // row that the keys or the mouse just highlighted, which is the mark.
    int count = static_cast<int>(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0));
    if (count == 0) {
        return nullptr;
    }
    int mark = static_cast<int>(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0));
    if (count == 1 && mark != -1 && (SendMessageA(list, LVM_GETITEMSTATE, mark, LVIS_SELECTED) & LVIS_SELECTED)) {
        return row_record(mark);
    }
    return row_record(static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

int highlighted_count() {
    catch_up_list();
    return page_state.list_window ? static_cast<int>(SendMessageA(page_state.list_window, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

void fill_alias_list() {
    rows.refresh_posted = false;
    build_rows();
    rows.kept_highlights.clear();
    std::unordered_set<const alias_record*> picked;
    if (page_state.picked) {
        picked.insert(page_state.picked);
    }
    show_rows(picked, page_state.picked);
    show_sort_arrow();
}

void sync_alias_list(const std::vector<const alias_record*>& also_highlight) {
    rows.refresh_posted = false;
    if (!page_exists()) {
        // No list to show them (a start with no page open): the rows are
        // built at the page's next show, and hold no memory till then.
        std::vector<const alias_record*>().swap(rows.records);
        rows.kept_highlights.clear();
        rows.kept_focus = nullptr;
        rows.stale = true;
        return;
    }
    build_rows_if_stale();
    std::unordered_set<const alias_record*> highlighted;
    highlighted.swap(rows.kept_highlights);
    const alias_record* focus = rows.kept_focus;
    rows.kept_focus = nullptr;
    if (!page_shown()) {
        rows.list_behind = false;
        return;
    }
    if (!rows.list_behind && also_highlight.empty()) {
        return;
    }
    if (!rows.list_behind) {
        for (const alias_record* record : highlighted_records()) {
            highlighted.insert(record);
        }
    }
    highlighted.insert(also_highlight.begin(), also_highlight.end());
    show_rows(highlighted, focus);
}

void focus_record_row(const alias_record* record) {
    catch_up_list();
    int row = record_row(record);
    if (row == -1 || !page_exists()) {
        return;
    }
    own_list_change_record own_change;
    set_row_state(row, LVIS_FOCUSED, LVIS_FOCUSED);
    // Shift with an arrow key or a click extends the highlight from here.
    SendMessageA(page_state.list_window, LVM_SETSELECTIONMARK, 0, row);
    SendMessageA(page_state.list_window, LVM_ENSUREVISIBLE, row, FALSE);
}

void focus_first_row_if_none() {
    HWND list = page_state.list_window;
    if (!list || list_count() == 0 ||
        SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) != -1) {
        return;
    }
    own_list_change_record own_change;
    set_row_state(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

const alias_record* record_after_highlight() {
    catch_up_list();
    HWND list = page_state.list_window;
    if (!list || highlighted_count() == 0) {
        return nullptr;
    }
    // The last highlighted row; that of Ctrl+A is the last row.
    int last = row_count() - 1;
    if (highlighted_count() < row_count()) {
        for (int row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
             row != -1; row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) {
            last = row;
        }
    }
    return row_record(last + 1);
}

void focus_last_row() {
    catch_up_list();
    focus_record_row(row_record(row_count() - 1));
}

void move_highlight_to(int row) {
    catch_up_list();
    HWND list = page_state.list_window;
    if (!list || row < 0 || row >= row_count()) {
        return;
    }
    // A few highlighted rows are taken off one by one.
    constexpr int few = 64;
    if (highlighted_count() > few) {
        set_row_state(-1, 0, LVIS_SELECTED);
    } else {
        for (int other = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
             other != -1; other = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, other, LVNI_SELECTED))) {
            if (other != row) {
                set_row_state(other, 0, LVIS_SELECTED);
            }
        }
    }
    set_row_state(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, row);
    SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
}

int find_typed_row(const std::string& typed, int start, bool wrap) {
    build_rows_if_stale();
    const int count = row_count();
    if (count == 0 || typed.empty()) {
        return -1;
    }
    start = start < 0 || start >= count ? 0 : start;
    for (int row = start; row < count; ++row) {
        if (name_begins_with_typed(rows.records[row]->name, typed)) {
            return row;
        }
    }
    for (int row = 0; wrap && row < start; ++row) {
        if (name_begins_with_typed(rows.records[row]->name, typed)) {
            return row;
        }
    }
    return -1;
}

namespace {

// Room around a cell's text and around a heading (its sort arrow too), as
// the list and its header draw them.
constexpr int cell_margin = 14;
constexpr int heading_margin = 24;
// A text is measured up to here: no column is made wider than a screen.
constexpr size_t measured_bytes = 400;

int text_width(HDC device, const char* text) {
    SIZE size = {};
    int length = static_cast<int>(std::min(std::strlen(text), measured_bytes));
    GetTextExtentPoint32A(device, text, length, &size);
    return size.cx;
}

}  // namespace

void size_column_to_fit(int column) {
    HWND list = page_state.list_window;
    if (!list || (column != 0 && column != 1)) {
        return;
    }
    build_rows_if_stale();
    HDC device = GetDC(list);
    if (!device) {
        return;
    }
    HGDIOBJ old_font = SelectObject(device, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(device, &metrics);
    char heading[64] = "";
    LVCOLUMNA header = {};
    header.mask = LVCF_TEXT;
    header.pszText = heading;
    header.cchTextMax = sizeof heading;
    SendMessageA(list, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&header));
    int width = text_width(device, heading) + heading_margin;
    for (const alias_record* record : rows.records) {
        const char* text = record_cell_text(record, column);
        // Only a text that could be wider than the widest so far is measured.
        size_t length = std::min(std::strlen(text), measured_bytes);
        if (static_cast<long>(length) * metrics.tmMaxCharWidth + cell_margin > width) {
            width = std::max(width, text_width(device, text) + cell_margin);
        }
    }
    SelectObject(device, old_font);
    ReleaseDC(list, device);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

void empty_alias_list() {
    own_list_change_record own_change;
    SendMessageA(page_state.list_window, LVM_DELETEALLITEMS, 0, 0);
    rows.kept_highlights.clear();
    rows.kept_focus = nullptr;
}

void sort_rows_by(int column) {
    if (column != 0 && column != 1) {
        return;
    }
    rows.descending = column == rows.sort_column && !rows.descending;
    rows.sort_column = column;
    if (!rows.list_behind) {
        keep_highlights();
    }
    build_rows();
    rows.list_behind = true;
    sync_alias_list();
    show_sort_arrow();
}

void forget_row_order() {
    rows.sort_column = -1;
    rows.descending = false;
    rows.stale = true;
    rows.kept_highlights.clear();
    rows.kept_focus = nullptr;
}
