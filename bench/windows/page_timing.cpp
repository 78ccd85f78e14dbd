#include "bench/windows/page_timing.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "bench/windows/bench_clock.h"
#include "host/message_box_watcher.h"
#include "host/prefs_window.h"
#include "host/stand_in_host.h"

namespace {

// Handles every message waiting, then paints whatever is still to paint, in
// the window and every window within it.
void draw_now(HWND window) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL CALLBACK find_list(HWND child, LPARAM found) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, WC_LISTVIEWA) == 0) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

// The rows of the page's list, visible, or -1 without one.
long visible_rows(HWND window) {
    HWND list = nullptr;
    EnumChildWindows(window, find_list, reinterpret_cast<LPARAM>(&list));
    if (!list || !IsWindowVisible(list)) {
        return -1;
    }
    return static_cast<long>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

HWND page_list_of(HWND window) {
    HWND list = nullptr;
    EnumChildWindows(window, find_list, reinterpret_cast<LPARAM>(&list));
    return list;
}

// A left click near the left edge of a column's header, as the user gives it.
void click_header(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT item = {};
    SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
    LPARAM where = MAKELPARAM(item.left + 20, (item.top + item.bottom) / 2);
    SendMessageA(header, WM_MOUSEMOVE, 0, where);
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(header, WM_LBUTTONUP, 0, where);
}

// A key pressed and let go in the list, with Ctrl held down when asked.
void press_key(HWND list, WPARAM key, bool control = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE before = keys[VK_CONTROL];
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageA(list, WM_KEYDOWN, key, 0);
    SendMessageA(list, WM_KEYUP, key, 0xC0000000);
    keys[VK_CONTROL] = before;
    SetKeyboardState(keys);
}

// The name of the row the list shows last, without its "/".
std::string last_row_name(HWND list) {
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    int last = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) - 1;
    SendMessageA(list, LVM_GETITEMTEXTA, last, reinterpret_cast<LPARAM>(&item));
    return text[0] == '/' ? text + 1 : text;
}

// Type-to-find from the top: the name typed key by key, as fast as the list
// takes them; the slowest key, each to the list drawn again.
double time_type_to_find(HWND window, HWND list) {
    std::string name = last_row_name(list);
    double slowest = 0;
    for (char c : name) {
        slowest = std::max(slowest, time_once([&] {
                               SendMessageA(list, WM_CHAR, static_cast<unsigned char>(c), 1);
                               draw_now(window);
                           }));
    }
    return slowest;
}

// Each step from the user's action to the list drawn again. False when the
// list did not hold every alias again after the undo.
bool time_page_steps(HWND window, size_t rows, page_timing_record& timing) {
    HWND list = page_list_of(window);
    if (!list) {
        return false;
    }
    timing.sort_by_name_s = time_once([&] {
        click_header(list, 0);
        draw_now(window);
    });
    timing.reverse_s = time_once([&] {
        click_header(list, 0);
        draw_now(window);
    });
    timing.sort_by_expansion_s = time_once([&] {
        click_header(list, 1);
        draw_now(window);
    });
    SetFocus(list);
    timing.end_key_s = time_once([&] {
        press_key(list, VK_END);
        draw_now(window);
    });
    timing.home_key_s = time_once([&] {
        press_key(list, VK_HOME);
        draw_now(window);
    });
    timing.find_key_s = time_type_to_find(window, list);
    {
        // The page asks before it removes more than one alias: Yes, its
        // default button.
        message_box_watcher answers;
        press_key(list, 'A', true);
        press_key(list, VK_DELETE);
        draw_now(window);
    }
    if (visible_rows(window) != 0) {
        return false;
    }
    timing.undo_remove_all_s = time_once([&] {
        press_key(list, 'Z', true);
        draw_now(window);
    });
    return visible_rows(window) == static_cast<long>(rows);
}

double time_empty_host_window() {
    HWND window = nullptr;
    double seconds = time_once([&] {
        window = CreateWindowExA(0, "Static", "Preferences", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 400, 460, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        if (window) {
            ShowWindow(window, SW_SHOW);
            UpdateWindow(window);
            draw_now(window);
        }
    });
    if (window) {
        DestroyWindow(window);
    }
    return seconds;
}

}  // namespace

bool time_page_shows(size_t rows, page_timing_record& timing) {
    HWND window = nullptr;
    timing.first_show_s = time_once([&] {
        window = open_preferences_window();
        if (window) {
            draw_now(window);
        }
    });
    if (!window) {
        return false;
    }
    bool listed = visible_rows(window) == static_cast<long>(rows);
    send_prefs_event("prefsShow", 0, window, prefs_page_x, prefs_page_y);
    draw_now(window);
    timing.show_again_s = time_once([&] {
        send_prefs_event("prefsShow", 1, window, prefs_page_x, prefs_page_y);
        draw_now(window);
    });
    listed = listed && visible_rows(window) == static_cast<long>(rows);
    listed = time_page_steps(window, rows, timing) && listed;
    close_preferences_window(window);
    draw_now(window);
    timing.host_window_s = time_empty_host_window();
    return listed;
}
