// page_picture.exe: the stand-in host's preferences window posed for a
// picture of the page (scripts/screenshot). It loads aliases.dll with the
// data directory given, opens the window, clicks a row and rests the mouse
// on a cell whose text the list cuts, so that the row's highlight and the
// cell's tip show; then it writes where the window's client area and the tip
// are on the screen into READY_FILE and keeps the window up for the seconds
// given.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/prefs_window.h"
#include "host/stand_in_host.h"

namespace {

HWND page_list() {
    return GetDlgItem(static_cast<HWND>(stand_in_host.page_window), 1001);
}

// The middle of a cell, near its left edge, in the list's client coordinates.
POINT cell_point(int row, int column) {
    RECT cell = {};
    cell.top = column;
    cell.left = LVIR_LABEL;
    SendMessageA(page_list(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    return {cell.left + 20, (cell.top + cell.bottom) / 2};
}

BOOL CALLBACK find_tip(HWND window, LPARAM found) {
    char class_name[32] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// "WIDTHxHEIGHT+X+Y", as X names a place on the screen.
void print_geometry(std::FILE* file, const RECT& rect) {
    std::fprintf(file, "%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
}

void pump_for(DWORD milliseconds) {
    DWORD end = GetTickCount() + milliseconds;
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: page_picture.exe DATA_DIR CLICKED_ROW TIP_ROW TIP_COLUMN SECONDS READY_FILE\n", stderr);
        return 2;
    }
    std::string dll = plugin_path_beside_program();
    if (!load_plugin_module(dll.c_str())) {
        std::fprintf(stderr, "cannot load %s\n", dll.c_str());
        return 1;
    }
    send_load(argv[1]);
    send_event("start");
    HWND window = open_preferences_window();
    if (!window) {
        return 1;
    }
    SetForegroundWindow(window);
    pump_for(300);

    POINT click = cell_point(std::atoi(argv[2]), 0);
    SendMessageA(page_list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    SendMessageA(page_list(), WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    pump_for(300);
    POINT rest = cell_point(std::atoi(argv[3]), std::atoi(argv[4]));
    POINT on_screen = rest;
    ClientToScreen(page_list(), &on_screen);
    SetCursorPos(on_screen.x, on_screen.y);
    SendMessageA(page_list(), WM_MOUSEMOVE, 0, MAKELPARAM(rest.x, rest.y));
    pump_for(500);

    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_tip, reinterpret_cast<LPARAM>(&tip));
    RECT tip_rect = {};
    if (tip) {
        GetWindowRect(tip, &tip_rect);
    }
    if (std::FILE* ready = std::fopen(argv[6], "w")) {
        print_geometry(ready, client);
        print_geometry(ready, tip_rect);
        std::fclose(ready);
    }
    pump_for(static_cast<DWORD>(std::atoi(argv[5])) * 1000);
    close_preferences_window(window);
    send_event("stop");
    send_event("unload");
    free_plugin_module();
    return 0;
}
