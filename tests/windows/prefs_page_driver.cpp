#include "tests/windows/prefs_page_driver.h"

#include <commctrl.h>

#include <cstdio>

#include "prefs/alias_page_ids.h"

HWND page_window() {
    return static_cast<HWND>(stand_in_host.page_window);
}

// Null when the page has no control with this id.
HWND page_control(int id) {
    return GetDlgItem(page_window(), id);
}

HWND page_list() {
    return page_control(IDC_ALIAS_LIST);
}

// The buffer has room for the terminating null, and going through c_str() cuts the result at the
// first null. For "/hi" the buffer is 4 characters and the result 3.
std::string box_text(int id) {
    std::string text(GetWindowTextLengthA(page_control(id)) + 1, '\0');
    GetDlgItemTextA(page_window(), id, &text[0], static_cast<int>(text.size()));
    return text.c_str();
}

// Selects the whole text and replaces it. EM_REPLACESEL obeys the edit control's text limit, which
// the WM_SETTEXT behind set_box does not, so an overlong text gets cut here but not there.
void type_into_box(int id, const std::string& text) {
    SendMessageA(page_control(id), EM_SETSEL, 0, -1);
    SendMessageA(page_control(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void set_box(int id, const std::string& text) {
    SetDlgItemTextA(page_window(), id, text.c_str());
}

void set_box_unicode(int id, const std::wstring& text) {
    SetWindowTextW(GetDlgItem(page_window(), id), text.c_str());
}

std::wstring box_text_unicode(int id) {
    HWND box = GetDlgItem(page_window(), id);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    // GetWindowTextW returns the number of characters copied without the terminating null, so the
    // resize drops the null that the buffer had room for.
    text.resize(static_cast<size_t>(GetWindowTextW(box, &text[0], static_cast<int>(text.size()))));
    return text;
}

void fill_boxes(const std::string& name, const std::string& expansion) {
    set_box(IDC_ALIAS, name);
    set_box(IDC_EXPANSION, expansion);
}

// The click is sent, not posted: the button's WM_COMMAND has been handled when this returns, and a
// modal box opened by the handler has run and closed within the call.
void press(int button) {
    SendMessageA(page_control(button), BM_CLICK, 0, 0);
}

// x and y are in the list's client coordinates. The release goes without MK_LBUTTON, since the
// button is already up by then.
static void click_at(HWND list, int x, int y, WPARAM keys) {
    LPARAM where = MAKELPARAM(x, y);
    SendMessageA(list, WM_MOUSEMOVE, keys, where);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, where);
    SendMessageA(list, WM_LBUTTONUP, keys, where);
}

void click_row(int row, WPARAM keys) {
    bool highlighted = (SendMessageA(page_list(), LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // ASSERT_ leaves only this function: the caller runs on after a refused click unless it checks
    // for a fatal failure itself. A click with Ctrl or another key given is let through on a
    // highlighted row.
    ASSERT_FALSE(keys == 0 && highlighted) << "row " << row << " is highlighted: a click on it asks for a rename";
    RECT label = {};
    // The list view reads from left which rectangle is wanted, then overwrites the whole structure
    // with the answer, so this has to be set before each request.
    label.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(page_list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label))) << row;
    click_at(page_list(), (label.left + label.right) / 2, (label.top + label.bottom) / 2, keys);
}

void click_cell(int row, int column) {
    RECT cell = {};
    // LVM_GETSUBITEMRECT takes its request in the rectangle it fills: the column in top, the kind
    // of rectangle in left.
    cell.top = column;
    cell.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(page_list(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell))) << row;
    // Near its left edge: the wide expansion column runs past the list's edge.
    click_at(page_list(), cell.left + 20, (cell.top + cell.bottom) / 2, 0);
}

void hover_cell(int row, int column) {
    RECT cell = {};
    cell.top = column;
    cell.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(page_list(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell))) << row;
    // Only the message says that the mouse moved. The real pointer stays where it is.
    SendMessageA(page_list(), WM_MOUSEMOVE, 0, MAKELPARAM(cell.left + 20, (cell.top + cell.bottom) / 2));
}

// Called for each top-level window of the thread. It returns TRUE for windows it passes over too,
// since FALSE would end the enumeration.
static BOOL CALLBACK note_tip(HWND window, LPARAM found) {
    char class_name[32] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) {
        auto* tips = reinterpret_cast<std::vector<shown_tip_record>*>(found);
        std::string text(4096, '\0');
        TTTOOLINFOA tool = {};
        // The size without the structure's last field, which common controls before version 6
        // accept as well; they refuse the full size.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        // The enumeration fills in the window and id of the tip's first tool, which TTM_GETTEXTA
        // needs to find the text. The buffer is attached only afterwards, because the enumeration
        // writes to the same structure. If the tip has no tool, it is still recorded, with an
        // empty text.
        if (SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) {
            tool.lpszText = &text[0];
            SendMessageA(window, TTM_GETTEXTA, text.size(), reinterpret_cast<LPARAM>(&tool));
        }
        RECT rect;
        GetWindowRect(window, &rect);
        tips->push_back({text.c_str(), rect});
    }
    return TRUE;
}

std::vector<shown_tip_record> shown_tips() {
    std::vector<shown_tip_record> tips;
    EnumThreadWindows(GetCurrentThreadId(), note_tip, reinterpret_cast<LPARAM>(&tips));
    return tips;
}

namespace {

// Long enough for a loaded machine; a hang ends here, with what it waited for.
constexpr DWORD wait_deadline_ms = 30000;

// One posted message handed out as a message loop does: dialog (when not
// null) takes its keys first. The message stays in *message.
bool hand_out_one_message(HWND dialog, MSG* message) {
    // Does not wait: an empty queue gives false at once. The null window means messages for any
    // window of this thread, and those posted to the thread itself.
    if (!PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    // When IsDialogMessageA returns true it has already translated and dispatched the message.
    // Dispatching it again would deliver the key twice.
    if (!dialog || !IsDialogMessageA(dialog, message)) {
        TranslateMessage(message);
        DispatchMessageA(message);
    }
    return true;
}

// What a message was, for a test that failed waiting.
std::string described(const MSG& message) {
    char class_name[64] = "(none)";
    if (message.hwnd) {
        GetClassNameA(message.hwnd, class_name, sizeof class_name);
    }
    // Large enough: 10 characters before the number, at most 8 hex digits, 22 up to the class
    // name, at most 63 of the name and the null make 104.
    char text[128];
    wsprintfA(text, "message 0x%04X to a window of class %s", message.message, class_name);
    return text;
}

// Hands out what is posted until nothing is. Messages that never stop
// coming (a window that repaints for ever, a message that posts itself
// again) fail the test, naming the last one, rather than hang it.
void pump_posted(HWND dialog) {
    DWORD start = GetTickCount();
    MSG message;
    while (hand_out_one_message(dialog, &message)) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 is 0x200, or 512 ms. The clock is read only between messages, so a handler
        // that never returns is not caught here.
        if (GetTickCount() - start > wait_deadline_ms) {
            ADD_FAILURE() << "messages kept coming for " << wait_deadline_ms / 1000 << " s; the last: "
                          << described(message);
            return;
        }
    }
}

}  // namespace

void pump_messages() {
    pump_posted(nullptr);
}

// done() is asked before any message is handed out and again after each one. A condition that
// already holds costs nothing, and one that holds only between two messages is still seen.
bool wait_until(const std::function<bool()>& done, const std::string& what) {
    DWORD start = GetTickCount();
    MSG message;
    for (;;) {
        if (done()) {
            return true;
        }
        if (GetTickCount() - start > wait_deadline_ms) {
            ADD_FAILURE() << "waited " << wait_deadline_ms / 1000 << " s for " << what;
            return false;
        }
        // With nothing posted, sleeps until a message arrives, but at most 10 ms, so that done()
        // is asked again even when what it watches changes without a message.
        if (!hand_out_one_message(nullptr, &message)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}

// Goes past the message loop, so no TranslateMessage makes a WM_CHAR of the key. The key up has
// bits 30 and 31 set: the key was down and is being released. If the key down destroys the window,
// as Enter does to a label editor, the second send merely fails.
void press_key(HWND window, WPARAM key) {
    SendMessageA(window, WM_KEYDOWN, key, 0);
    SendMessageA(window, WM_KEYUP, key, 0xC0000000);
}

void press_control_key(HWND window, WPARAM key) {
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE before = keys[VK_CONTROL];
    // The high bit marks a key as down. press_key sends its messages, so the handlers run, and ask
    // GetKeyState, before the old state is put back below.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    press_key(window, key);
    keys[VK_CONTROL] = before;
    SetKeyboardState(keys);
}

void press_key_in_loop(HWND dialog, HWND control, WPARAM key) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG sent = {};
        sent.hwnd = control;
        sent.message = message;
        sent.wParam = key;
        // A repeat count of 1, and for the release also bits 30 and 31. The message is built by
        // hand and never queued, so the loop's two steps, the dialog first and then translate and
        // dispatch, are repeated here.
        sent.lParam = message == WM_KEYUP ? 0xC0000001 : 1;
        if (!IsDialogMessageA(dialog, &sent)) {
            TranslateMessage(&sent);
            DispatchMessageA(&sent);
        }
        // The character that TranslateMessage posted, and what else was posted.
        pump_posted(dialog);
    }
}

static HWND list_header() {
    return reinterpret_cast<HWND>(SendMessageA(page_list(), LVM_GETHEADER, 0, 0));
}

void click_header(int column) {
    RECT item = {};
    ASSERT_TRUE(SendMessageA(list_header(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item))) << column;
    // Near its left edge: the wide expansion column runs past the list's edge.
    LPARAM where = MAKELPARAM(item.left + 20, (item.top + item.bottom) / 2);
    // The rectangle is in the header's own client coordinates, so the mouse messages go to the
    // header and not to the list.
    SendMessageA(list_header(), WM_MOUSEMOVE, 0, where);
    SendMessageA(list_header(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(list_header(), WM_LBUTTONUP, 0, where);
}

int header_arrow(int column) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendMessageA(list_header(), HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    // The format also holds the alignment and other flags. Masking leaves just the arrow, or 0
    // when the column has none.
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

bool edit_label(int row, const std::string& text, WPARAM key) {
    // The list view needs the focus before it opens a label for editing.
    SetFocus(page_list());
    // The page opens the label in a Unicode edit control of its own message.
    SendMessageA(page_list(), LVM_EDITLABELA, row, 0);
    HWND editor = wait_for_label_editor();
    if (!editor) {
        return false;
    }
    SetWindowTextA(editor, text.c_str());
    press_key(editor, key);
    // Read before the pump, so that it tells what the key itself did. A message handed out below
    // may change the windows again.
    bool ended = !IsWindow(editor);
    // The rename the page posted to itself, and the box it may show.
    pump_messages();
    return ended;
}

HWND label_editor() {
    return reinterpret_cast<HWND>(SendMessageA(page_list(), LVM_GETEDITCONTROL, 0, 0));
}

HWND open_label_with_f2() {
    SetFocus(page_list());
    press_key(page_list(), VK_F2);
    // The edit control can exist before it has the focus, so both are waited for. Keys typed
    // earlier would not be typing in the label.
    if (!wait_until([] { return label_editor() && GetFocus() == label_editor(); }, "the label open with the focus")) {
        return nullptr;
    }
    return label_editor();
}

// Needs an editor that is already open, from open_label_with_f2 for example. The wait's result is
// not used: when the edit does not end, wait_until has already failed the test.
void type_label_and_press(HWND editor, const std::wstring& text, WPARAM key) {
    SetWindowTextW(editor, text.c_str());
    press_key(editor, key);
    wait_until([editor] { return !IsWindow(editor); }, "the label's edit to end");
    // The rename the page posted to itself, and the box it may show.
    pump_messages();
}

bool wait_for_label_open_again(HWND host_window) {
    return wait_until(
        [host_window] {
            // This condition acts as well as tests: on each turn it brings the host's window back
            // if it is not active. A disabled host window is left alone, since a modal box
            // disables its owner while it is open.
            if (IsWindowEnabled(host_window) && GetActiveWindow() != host_window) {
                SetActiveWindow(host_window);
            }
            return label_open_with_focus();
        },
        "the label open again with the focus");
}

namespace {

// Activations of this thread's windows so far: each one after another
// program's window took the activation (the page tests run side by side on
// one desktop), which Wine gives back with the focus on the host's window
// itself, or on what it had before.
int activations_seen = 0;

LRESULT CALLBACK note_activation(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        ++activations_seen;
    }
    // The hook runs before the activation takes place, and a nonzero result would forbid it.
    // Passing the call on leaves the decision to the next hook.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// From the program's start, on its main thread, where the tests run.
const HHOOK activation_hook = SetWindowsHookExA(WH_CBT, note_activation, nullptr, GetCurrentThreadId());

}  // namespace

int activation_mark() {
    return activations_seen;
}

void expect_focus(int mark, HWND expected) {
    // The count shows an activation that went away and came back. The second test shows one that
    // is still away, when nothing has been counted yet and GetActiveWindow gives null. A window of
    // this thread that opens after the mark, such as a message box, moves the count too, and the
    // focus then goes unchecked.
    if (activations_seen != mark || GetActiveWindow() != GetAncestor(page_window(), GA_ROOT)) {
        std::printf("(the focus is not checked: another program took the activation meanwhile)\n");
        return;
    }
    EXPECT_EQ(GetFocus(), expected);
}

std::wstring window_text_unicode(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

bool label_open_with_focus() {
    HWND editor = label_editor();
    if (!editor || GetFocus() != editor) {
        return false;
    }
    DWORD from = 0, to = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // An empty label passes with a selection from 0 to 0.
    return from == 0 && to == static_cast<DWORD>(GetWindowTextLengthW(editor));
}

HWND wait_for_label_editor() {
    if (!wait_until([] { return label_editor() != nullptr; }, "the label open")) {
        return nullptr;
    }
    return label_editor();
}

// Shares wait_until's loop, but running out of time is an answer here and not a failure. done() is
// asked first, even when the time given is 0.
bool wait_briefly(const std::function<bool()>& done, DWORD milliseconds) {
    DWORD start = GetTickCount();
    MSG message;
    while (!done()) {
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        if (!hand_out_one_message(nullptr, &message)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

// Does without click_row's refusal. The list view opens the label only after its own delay, so the
// caller has to wait, with wait_for_label_editor for example.
void click_highlighted_row(int row) {
    RECT label = {};
    label.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageA(page_list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label))) << row;
    SetFocus(page_list());
    // The list follows the pointer itself between the press and the release.
    POINT at = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    // ClientToScreen changes the point in place, and SetCursorPos wants screen coordinates while
    // the click messages want the list's own, so both are kept.
    POINT on_screen = at;
    ClientToScreen(page_list(), &on_screen);
    SetCursorPos(on_screen.x, on_screen.y);
    click_at(page_list(), at.x, at.y, 0);
}

// The list view's pause: a second character within it goes on with the
// search (450 ms in Wine's list view, about a second in Windows').
static DWORD typing_pause_ms() {
    // With the usual double-click time of 500 ms this makes 1200 ms, longer than either pause.
    return 2 * GetDoubleClickTime() + 200;
}

bool type_in_list(const std::string& text) {
    DWORD last = GetTickCount();
    bool within = true;
    for (char c : text) {
        DWORD now = GetTickCount();
        // The limit of 400 ms lies below the shorter pause of 450 ms. One late character makes the
        // result false for good, but all the characters are still typed and nothing fails: the
        // caller decides what a slow run means.
        within = within && now - last < 400;
        last = now;
        // The repeat count of one key press: the list takes no character without it.
        SendMessageA(page_list(), WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    pump_messages();
    return within;
}

// The thread sleeps without handing out messages. What is posted meanwhile waits for the next
// pump.
void pause_typing() {
    Sleep(typing_pause_ms());
}

void double_click_divider(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(page_list(), LVM_GETHEADER, 0, 0));
    RECT item = {};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item))) << column;
    // Just left of the divider: the last column's lies on the header's edge.
    LPARAM where = MAKELPARAM(item.right - 2, (item.top + item.bottom) / 2);
    // The order Windows itself uses for a double-click: press, release, then WM_LBUTTONDBLCLK in
    // place of the second press, and a release.
    SendMessageA(header, WM_MOUSEMOVE, 0, where);
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(header, WM_LBUTTONUP, 0, where);
    SendMessageA(header, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    SendMessageA(header, WM_LBUTTONUP, 0, where);
    pump_messages();
}

// Has the list paint itself into a bitmap in memory and reads one pixel of it, so windows that
// cover the list do not matter. For a row below the client area the pixel lies outside the bitmap
// and GetPixel gives CLR_INVALID.
COLORREF row_colour(int row) {
    HWND list = page_list();
    RECT client, bounds = {};
    GetClientRect(list, &client);
    bounds.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
    HDC screen = GetDC(list);
    HDC device = CreateCompatibleDC(screen);
    // Made to match the screen's device context. The new memory context holds a monochrome bitmap
    // at first, and one made to match that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old_bitmap = SelectObject(device, bitmap);
    SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(device), PRF_CLIENT | PRF_ERASEBKGND);
    // Near the list's right edge, past the name and most expansions.
    COLORREF colour = GetPixel(device, client.right - 4, (bounds.top + bounds.bottom) / 2);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first. The created context is deleted, the one from GetDC released.
    SelectObject(device, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(device);
    ReleaseDC(list, screen);
    return colour;
}

bool row_shown(int row) {
    int top = static_cast<int>(SendMessageA(page_list(), LVM_GETTOPINDEX, 0, 0));
    int rows = static_cast<int>(SendMessageA(page_list(), LVM_GETCOUNTPERPAGE, 0, 0));
    // LVM_GETCOUNTPERPAGE counts only the rows that fit whole, so a row cut off at the bottom does
    // not count as shown. With 3 at the top and 10 to a page, rows 3 to 12 are shown.
    return row >= top && row < top + rows;
}

void click_below_rows() {
    HWND list = page_list();
    RECT client;
    GetClientRect(list, &client);
    int below = client.bottom - 30;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    if (count > 0) {
        RECT last = {};
        last.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
        // In a client area 300 high the click lands at 270, so the last row has to end at 264 or
        // above. An empty list needs no such check.
        ASSERT_LT(last.bottom + 5, below) << "no room below the rows";
    }
    click_at(list, 20, below, 0);
}

static std::string cell_text(HWND list, int row, int column) {
    // One buffer for all calls, too large to put on the stack each time. The next call overwrites
    // it, so the text is returned as a string of its own. A text longer than 99999 bytes is cut.
    static char text[100000];
    text[0] = '\0';
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    // A list view may answer by pointing pszText at text it holds instead of filling the buffer,
    // so the pointer is read back from the item.
    return item.pszText;
}

alias_list listed_rows() {
    HWND list = page_list();
    alias_list rows;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        rows.emplace_back(cell_text(list, row, 0), cell_text(list, row, 1));
    }
    return rows;
}

std::vector<int> selected_rows() {
    HWND list = page_list();
    std::vector<int> rows;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) {
            rows.push_back(row);
        }
    }
    return rows;
}

int focused_row() {
    // The search begins after the row given, so -1 takes in row 0 as well.
    return static_cast<int>(SendMessageA(page_list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::vector<std::pair<std::string, int>> list_columns() {
    std::vector<std::pair<std::string, int>> columns;
    for (int i = 0;; ++i) {
        char text[256] = {};
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        // The number of columns is not asked for: the first index the list view refuses ends the
        // loop.
        if (!SendMessageA(page_list(), LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column))) {
            return columns;
        }
        // LVCFMT_LEFT is zero and cannot be tested as a bit, so the alignment is masked out and
        // compared. The checks here fail the test but still let every column be returned.
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT) << i;
        EXPECT_EQ(column.iSubItem, i);
        columns.emplace_back(text, column.cx);
    }
}

POINT page_position() {
    RECT rect;
    GetWindowRect(page_window(), &rect);
    POINT corner = {rect.left, rect.top};
    ScreenToClient(GetParent(page_window()), &corner);
    return corner;
}

namespace {

// The hook is a plain function with no object to write to, so it leaves its records here. All
// probes share this list, and a new probe empties it.
std::vector<box_style_record> probed_boxes;

BOOL CALLBACK note_control(HWND control, LPARAM found) {
    auto* style = reinterpret_cast<box_style_record*>(found);
    char class_name[32] = {};
    GetClassNameA(control, class_name, sizeof class_name);
    LONG bits = GetWindowLongA(control, GWL_STYLE);
    // Hidden buttons are left out, so the ids are those the user can press, in the order the
    // dialog holds them.
    if (lstrcmpiA(class_name, "Button") == 0 && (bits & WS_VISIBLE)) {
        style->buttons.push_back(GetDlgCtrlID(control));
    }
    // SS_ICON is one value of the type bits and not a flag of its own, so the type is masked out
    // and compared whole.
    if (lstrcmpiA(class_name, "Static") == 0 && (bits & SS_TYPEMASK) == SS_ICON) {
        HICON icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
        // LoadIconA gives the same shared handle for a system icon each time, so comparing handles
        // is enough.
        style->error_icon = icon == LoadIconA(nullptr, IDI_ERROR);
    }
    return TRUE;
}

// Once a box has answered WM_INITDIALOG, its icon and buttons are in place.
LRESULT CALLBACK probe_hook(int code, WPARAM wparam, LPARAM lparam) {
    // This kind of hook runs after the window procedure has returned, so the box has finished
    // setting itself up by now.
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
        char class_name[16] = {};
        GetClassNameA(call->hwnd, class_name, sizeof class_name);
        // #32770 is the system's window class for dialogs. One without a child of id 0xFFFF is not
        // recorded.
        if (std::string(class_name) == "#32770" && GetDlgItem(call->hwnd, 0xFFFF)) {
            box_style_record style = {false, {}};
            EnumChildWindows(call->hwnd, note_control, reinterpret_cast<LPARAM>(&style));
            probed_boxes.push_back(style);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

message_box_probe::message_box_probe()
    : hook_(SetWindowsHookExA(WH_CALLWNDPROCRET, probe_hook, nullptr, GetCurrentThreadId())) {
    probed_boxes.clear();
}

message_box_probe::~message_box_probe() {
    UnhookWindowsHookEx(hook_);
}

std::vector<box_style_record> message_box_probe::take() {
    std::vector<box_style_record> taken;
    // The swap leaves the shared list empty, so the next call returns only boxes shown after this
    // one.
    taken.swap(probed_boxes);
    return taken;
}

// One pixel of difference is allowed because halving rounds. Over a page from 100 to 500, whose
// centre is 300, a box 201 wide gives 300 when it starts at 200 and 299 when it starts at 199.
static void expect_centred_over_page(const seen_message_box_record& seen) {
    RECT page;
    GetWindowRect(page_window(), &page);
    const RECT& box = seen.frame;
    EXPECT_NEAR((box.left + box.right) / 2, (page.left + page.right) / 2, 1) << "centred over the page: " << seen.text;
    EXPECT_NEAR((box.top + box.bottom) / 2, (page.top + page.bottom) / 2, 1) << "centred over the page: " << seen.text;
}

// The watcher's and the probe's records are matched by position, so both have to be watching from
// the same moment and be emptied together. That is why both are taken here, even when the caller
// wants only the texts.
std::vector<std::string> error_box_texts(message_box_watcher& watcher, message_box_probe& probe) {
    std::vector<seen_message_box_record> seen = watcher.take();
    std::vector<box_style_record> styles = probe.take();
    EXPECT_EQ(styles.size(), seen.size()) << "every box is seen and probed";
    std::vector<std::string> texts;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].title, "Error") << seen[i].text;
        EXPECT_EQ(seen[i].owner, GetAncestor(page_window(), GA_ROOT)) << seen[i].text;
        expect_centred_over_page(seen[i]);
        // A differing count has failed the test above but does not stop it, so a box without a
        // style record has to be passed over here.
        if (i < styles.size()) {
            EXPECT_TRUE(styles[i].error_icon) << seen[i].text;
            EXPECT_EQ(styles[i].buttons, std::vector<int>{IDOK}) << seen[i].text;
        }
        texts.push_back(seen[i].text);
    }
    return texts;
}

std::vector<std::string> error_boxes(message_box_watcher& watcher, message_box_probe& probe) {
    std::vector<std::string> texts = error_box_texts(watcher, probe);
    for (std::string& text : texts) {
        // A text without a line break stays whole: find gives npos, and substr then takes
        // everything.
        text = text.substr(0, text.find('\n'));
    }
    return texts;
}

// Empties both recorders as error_box_texts does, so a call to either takes boxes of the other
// kind as well and fails on their titles. The icon is not checked here.
std::vector<std::string> question_box_texts(message_box_watcher& watcher, message_box_probe& probe) {
    std::vector<seen_message_box_record> seen = watcher.take();
    std::vector<box_style_record> styles = probe.take();
    EXPECT_EQ(styles.size(), seen.size()) << "every box is seen and probed";
    std::vector<std::string> texts;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].title, "Aliases") << seen[i].text;
        EXPECT_EQ(seen[i].owner, GetAncestor(page_window(), GA_ROOT)) << seen[i].text;
        expect_centred_over_page(seen[i]);
        EXPECT_EQ(seen[i].default_button, IDYES) << seen[i].text;
        if (i < styles.size()) {
            // The comparison includes the order, so No before Yes would fail.
            EXPECT_EQ(styles[i].buttons, (std::vector<int>{IDYES, IDNO})) << seen[i].text;
        }
        texts.push_back(seen[i].text);
    }
    return texts;
}
