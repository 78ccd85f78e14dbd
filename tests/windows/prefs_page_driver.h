// Drives the real "Aliases" page as a user would (its boxes, its buttons,
// mouse clicks on its rows) and reads back what it shows. Every message box
// is caught: the watcher records title, text and owner and presses OK; the
// probe records its icon and buttons.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/message_box_watcher.h"
#include "tests/windows/plugin_fixture.h"

HWND page_window();  // as the host holds it, from "dialogAdd"
HWND page_list();
HWND page_control(int id);

std::string box_text(int id);
void set_box(int id, const std::string& text);
// Sets a box's text as Unicode, as typing or pasting any character does.
void set_box_unicode(int id, const std::wstring& text);
// A box's text as Unicode.
std::wstring box_text_unicode(int id);
void fill_boxes(const std::string& name, const std::string& expansion);
// Replaces the box's text as typing or pasting does, within the box's limit.
void type_into_box(int id, const std::string& text);
void press(int button);  // BM_CLICK, so that the button sends its WM_COMMAND

// A left click at the middle of the row's label, with the mouse keys given
// (MK_CONTROL, say), so that the list view itself selects and notifies. A
// plain click on a row that is already highlighted is a rename request to
// the list view (its label opens a moment later): the driver refuses it.
void click_row(int row, WPARAM keys = 0);
// A left click at the middle of a row's cell of that column.
void click_cell(int row, int column);
// The mouse moved onto a row's cell of that column, near its left edge.
void hover_cell(int row, int column);
// The tips this thread shows: their texts and where they are on the screen.
struct shown_tip_record {
    std::string text;
    RECT rect;
};
std::vector<shown_tip_record> shown_tips();
// Hands out the messages posted to this thread's windows, as the host's
// message loop does between the user's actions, until none is left. Messages
// that never stop coming fail the test after a deadline, saying so.
void pump_messages();
// Hands out messages until done() holds, or fails the test after a deadline
// with what it waited for. No fixed wait: it returns as soon as done() holds.
bool wait_until(const std::function<bool()>& done, const std::string& what);
// A key pressed and let go, sent to the window (WM_KEYDOWN, WM_KEYUP).
void press_key(HWND window, WPARAM key);
// The same with Ctrl held down (the thread's key state says so).
void press_control_key(HWND window, WPARAM key);
// A key pressed and let go on a control, handed out as a host's message
// loop does: through IsDialogMessage of dialog, the window whose loop takes
// the keys.
void press_key_in_loop(HWND dialog, HWND control, WPARAM key);
// A left click in the middle of a column's header.
void click_header(int column);
// The sort arrow a column's header shows: HDF_SORTUP, HDF_SORTDOWN or 0.
int header_arrow(int column);
// Edits a row's label in place as the user does, in the list's own edit
// control: its text, then the key that ends the edit (Enter or Escape), then
// the messages posted meanwhile. True when the edit control has gone.
bool edit_label(int row, const std::string& text, WPARAM key = VK_RETURN);
// The list's label edit control, or null when no label is being edited.
HWND label_editor();
// F2 pressed on the list, which has the focus: the label of its
// highlighted row opens. Returns the label's edit control once it has the
// focus, or null (the test has failed).
HWND open_label_with_f2();
// Typing in the label's edit control (its text replaced, as a paste does),
// then a key pressed there; then waits until the edit has ended.
void type_label_and_press(HWND editor, const std::wstring& text, WPARAM key);
// The focus can be read only while the host's window keeps the
// activation: another program's window may take it (the page tests run side
// by side on one desktop), and Wine gives the focus back elsewhere. A mark
// taken before the action; expect_focus checks that the control has the
// focus, unless the activation moved since the mark (it says so instead).
int activation_mark();
void expect_focus(int mark, HWND expected);
// The text of a window, as Unicode.
std::wstring window_text_unicode(HWND window);
// The label is open again with the focus in it and its whole text selected.
bool label_open_with_focus();
// Waits until it is. Another program's window may have taken the
// activation meanwhile (the page tests run side by side on one desktop):
// the user then comes back to the host's window, as a click on it does.
bool wait_for_label_open_again(HWND host_window);
// A left click in the list below its last row.
void click_below_rows();
// A plain click on a highlighted row's name, as a slow second click is:
// the list view itself begins the label edit, a moment later.
void click_highlighted_row(int row);
// The label's edit control once it is open, or null (the test has failed).
HWND wait_for_label_editor();
// Hands out messages until done() holds, for at most that long; false
// when it did not (nothing fails).
bool wait_briefly(const std::function<bool()>& done, DWORD milliseconds);
// Characters typed in the list, one WM_CHAR each, as fast as the user
// types; true when they all came within the list's pause, which starts a
// new search (a loaded machine may take longer between two).
bool type_in_list(const std::string& text);
// Waits longer than the pause after which the list's type-to-find starts anew.
void pause_typing();
// A double-click on the divider at the right of a column's header.
void double_click_divider(int column);
// The colour the list draws a row in (past its texts, where the highlight
// of a whole row shows), printed as it would be on the screen now.
COLORREF row_colour(int row);
// True when the row is within the rows the list shows.
bool row_shown(int row);

// Every row's two cells, top to bottom.
alias_list listed_rows();
std::vector<int> selected_rows();
// The row with the list's focus mark, or -1.
int focused_row();
// The columns' headings and widths.
std::vector<std::pair<std::string, int>> list_columns();

// The page's position in its parent's client area.
POINT page_position();

// What a message box showed: its icon is the error icon and OK is its only
// button.
struct box_style_record {
    bool error_icon;
    std::vector<int> buttons;
};

// Records the style of every message box this thread shows.
class message_box_probe {
public:
    message_box_probe();
    ~message_box_probe();
    std::vector<box_style_record> take();

private:
    HHOOK hook_;
};

// The boxes seen since the last call: each titled "Error", owned by the
// page's top-level window and centred over the page, with the error icon
// and OK alone; returns their whole texts in order.
std::vector<std::string> error_box_texts(message_box_watcher& watcher, message_box_probe& probe);
// The same boxes' first lines, which say what failed.
std::vector<std::string> error_boxes(message_box_watcher& watcher, message_box_probe& probe);

// The question boxes seen since the last call: each titled "Aliases", owned
// by the page's top-level window and centred over the page, with Yes and No, Yes the default button
// (Enter goes on); returns their whole texts in order.
std::vector<std::string> question_box_texts(message_box_watcher& watcher, message_box_probe& probe);
