#include "bench/windows/page_timing.h"

#include <windows.h>
#include <commctrl.h>

#include "bench/windows/bench_clock.h"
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
    close_preferences_window(window);
    draw_now(window);
    timing.host_window_s = time_empty_host_window();
    return listed;
}
