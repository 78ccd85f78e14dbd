// page_picture.exe: the stand-in host's preferences window posed for a
// picture of the page (scripts/screenshot). It loads aliases.dll with the
// data directory given, opens the window and acts on the page as the steps
// say, in order:
//   click:ROW        a click on a row's name
//   ctrl-click:ROW   the same with Ctrl held, which adds the row to the highlight
//   header:COLUMN    a click on a column's header, which sorts the rows
//   tip:ROW:COLUMN   the mouse rests on a cell, whose tip shows when the list
//                    cuts its text
//   rename:TEXT      F2 in the list, TEXT typed in the label and Enter; a box
//                    that refuses the name is answered OK
//   type:TEXT        TEXT typed in the list, which finds the row whose name
//                    begins with it
//   question         Remove, with several rows highlighted: the question it
//                    asks stays up (the last step)
// then it writes where the window's client area (with the question's box,
// when one is up), the tip and the question's box (each 0x0+0+0 for none)
// are on the screen into READY_FILE and keeps the window up for the seconds
// given.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/message_box_watcher.h"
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

void click_at(HWND window, POINT at, WPARAM keys) {
    SendMessageA(window, WM_MOUSEMOVE, keys, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
}

void click_header(int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(page_list(), LVM_GETHEADER, 0, 0));
    RECT item = {};
    SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&item));
    click_at(header, {item.left + 20, (item.top + item.bottom) / 2}, 0);
}

struct picture_record {
    HWND window = nullptr;
    const char* ready_file = nullptr;
};

picture_record picture;

BOOL CALLBACK find_question(HWND window, LPARAM found) {
    if (is_message_box(window) && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Where the window's client area (and the question's box with it), the tip
// and the box are: the ready file's three lines.
void write_ready_file() {
    RECT client;
    GetClientRect(picture.window, &client);
    MapWindowPoints(picture.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HWND question = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_question, reinterpret_cast<LPARAM>(&question));
    RECT box = {};
    if (question) {
        GetWindowRect(question, &box);
        UnionRect(&client, &client, &box);
    }
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_tip, reinterpret_cast<LPARAM>(&tip));
    RECT tip_rect = {};
    if (tip) {
        GetWindowRect(tip, &tip_rect);
    }
    if (std::FILE* ready = std::fopen(picture.ready_file, "w")) {
        print_geometry(ready, client);
        print_geometry(ready, tip_rect);
        print_geometry(ready, box);
        std::fclose(ready);
    }
}

// Once the question is up and drawn, from inside its own message loop.
void CALLBACK question_shown(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND question = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_question, reinterpret_cast<LPARAM>(&question));
    if (!question) {
        return;
    }
    KillTimer(nullptr, timer);
    UpdateWindow(question);
    write_ready_file();
}

void rest_mouse_on(int row, int column) {
    POINT rest = cell_point(row, column);
    POINT on_screen = rest;
    ClientToScreen(page_list(), &on_screen);
    SetCursorPos(on_screen.x, on_screen.y);
    SendMessageA(page_list(), WM_MOUSEMOVE, 0, MAKELPARAM(rest.x, rest.y));
}

// One step; false for a step it does not know.
bool take_step(const std::string& step) {
    int first = 0, second = 0;
    if (std::sscanf(step.c_str(), "click:%d", &first) == 1) {
        click_at(page_list(), cell_point(first, 0), 0);
    } else if (std::sscanf(step.c_str(), "ctrl-click:%d", &first) == 1) {
        // The list reads Ctrl from the key state as well as from the mouse keys.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        click_at(page_list(), cell_point(first, 0), MK_CONTROL);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    } else if (std::sscanf(step.c_str(), "header:%d", &first) == 1) {
        click_header(first);
    } else if (std::sscanf(step.c_str(), "tip:%d:%d", &first, &second) == 2) {
        rest_mouse_on(first, second);
    } else if (step.compare(0, 5, "type:") == 0) {
        SetFocus(page_list());
        for (char c : step.substr(5)) {
            SendMessageA(page_list(), WM_CHAR, static_cast<unsigned char>(c), 1);
        }
    } else if (step == "question") {
        // The box's loop runs the rest: the ready file is written from it,
        // and the picture is taken while the question is up.
        SetTimer(nullptr, 0, 500, question_shown);
        SetFocus(page_list());
        PostMessageA(page_list(), WM_KEYDOWN, VK_DELETE, 0);
    } else if (step.compare(0, 7, "rename:") == 0) {
        SetFocus(page_list());
        SendMessageA(page_list(), WM_KEYDOWN, VK_F2, 0);
        SendMessageA(page_list(), WM_KEYUP, VK_F2, 0xC0000000);
        HWND editor = reinterpret_cast<HWND>(SendMessageA(page_list(), LVM_GETEDITCONTROL, 0, 0));
        if (!editor) {
            return false;
        }
        SetWindowTextA(editor, step.substr(7).c_str());
        SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
        SendMessageA(editor, WM_KEYUP, VK_RETURN, 0xC0000000);
    } else {
        return false;
    }
    pump_for(300);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: page_picture.exe DATA_DIR SECONDS READY_FILE [STEP...]\n"
                   "steps: click:ROW ctrl-click:ROW header:COLUMN tip:ROW:COLUMN rename:TEXT type:TEXT question\n",
                   stderr);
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
    picture.window = window;
    picture.ready_file = argv[3];
    pump_for(300);
    // Presses OK in a box that refuses a rename; a question is left up.
    std::unique_ptr<message_box_watcher> boxes;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]).compare(0, 7, "rename:") == 0 && !boxes) {
            boxes = std::make_unique<message_box_watcher>();
        }
    }
    for (int i = 4; i < argc; ++i) {
        if (!take_step(argv[i])) {
            std::fprintf(stderr, "unknown step %s\n", argv[i]);
            return 2;
        }
    }
    pump_for(200);
    write_ready_file();
    pump_for(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
    close_preferences_window(window);
    send_event("stop");
    send_event("unload");
    free_plugin_module();
    return 0;
}
