/*
 * Puts the plug-in's page in a top-level window and runs that window until it closes. Opening asks
 * the plug-in for the page first, since the header, the window's size and the Close button's place
 * are worked out afterwards. While it is open, each message the loop takes is tried as Escape,
 * then as one of the page's dialog keys, and is dispatched only if neither took it. The close box,
 * the Close button and Escape all end in the same closing function. The remembered focus is one
 * static handle, so the code expects one such window at a time.
 */
#include "host/prefs_window.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "host/stand_in_host.h"

namespace {

const char window_class_name[] = "alias_host_preferences";
const int header_id = 100;
// The Close button, below the page on the right.
const int button_width = 75, button_height = 23, button_margin = 8;
// Has no sizing border, so the user can't undo the fit around the page. Creation and
// AdjustWindowRectEx must use the same style, or the client area comes out the wrong size.
const DWORD window_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The focused control while the window is inactive, given back on activation
// as a dialog would (a message box takes the focus away).
HWND saved_focus = nullptr;

HWND page_window() {
    return static_cast<HWND>(stand_in_host.page_window);
}

// WM_ACTIVATE stops here: DefWindowProc would give the focus to the window itself rather than to
// the control that had it.
LRESULT on_activate(HWND window, WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        saved_focus = (focus && IsChild(window, focus)) ? focus : nullptr;
        return 0;
    }
    // The control may have been destroyed while the window was inactive, and Windows can reuse a
    // handle, so being a child of this window is checked too.
    if (saved_focus && IsWindow(saved_focus) && IsChild(window, saved_focus)) {
        SetFocus(saved_focus);
    }
    return 0;
}

LRESULT CALLBACK preferences_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        close_preferences_window(window);
        return 0;
    case WM_COMMAND:
        // The Close button carries the id IDCANCEL, so its click arrives here.
        if (LOWORD(wparam) == IDCANCEL) {
            close_preferences_window(window);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_ACTIVATE:
        return on_activate(window, wparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

bool register_window_class() {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    // The class outlives the window, and registering it again would fail; a second opening finds
    // it here and succeeds.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), window_class_name, &existing)) {
        return true;
    }
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = preferences_proc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = window_class_name;
    return RegisterClassExA(&window_class) != 0;
}

// A text field of the host's record, when the plug-in ended it within its room.
std::string field_text(const char* field, size_t room) {
    // The search is bounded by the field's size, because building the string from an unended field
    // would read past it.
    const void* end = std::memchr(field, '\0', room);
    return end ? std::string(field) : std::string();
}

void show_page_header(HWND window) {
    const prefs_page_record* record = host_prefs_record();
    std::string title = field_text(record->title, sizeof record->title);
    std::string description = field_text(record->description, sizeof record->description);
    std::string header = description.empty() ? title : title + ": " + description;
    HWND label = CreateWindowExA(0, "Static", header.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 8, 360, 16,
                                 window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(header_id)),
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

// The client area holds the header line, the page and a row for the Close
// button; without a page, room for one of the usual size.
void fit_window_to_page(HWND window) {
    int width = 390, height = 410;
    HWND page = page_window();
    if (page && IsWindow(page)) {
        RECT page_rect;
        GetWindowRect(page, &page_rect);
        width = page_rect.right - page_rect.left;
        height = page_rect.bottom - page_rect.top;
    }
    // Without a page: the button row starts at 28 + 410 = 438, the client area is 438 + 23 + 16 =
    // 477 high, and the button sits at 390 - 75 - 8 = 307, 446.
    int button_top = prefs_page_y + height;
    RECT client = {0, 0, prefs_page_x + width, button_top + button_height + 2 * button_margin};
    // Moves left and top below zero to make room for the frame, so the outer size is taken as
    // differences.
    AdjustWindowRectEx(&client, window_style, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND button = CreateWindowExA(0, "Button", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  prefs_page_x + width - button_width - button_margin, button_top + button_margin,
                                  button_width, button_height, window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), GetModuleHandleA(nullptr),
                                  nullptr);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

// An edit box of a list view: the rename of a name, which Escape ends.
bool renaming(HWND focus) {
    char class_name[32] = "";
    HWND parent = focus ? GetParent(focus) : nullptr;
    return parent && GetClassNameA(parent, class_name, sizeof class_name) &&
           lstrcmpiA(class_name, WC_LISTVIEWA) == 0;
}

}  // namespace

HWND open_preferences_window() {
    // The host registers the list-view class that the page's list needs.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    if (!register_window_class()) {
        return nullptr;
    }
    HWND window = CreateWindowExA(0, window_class_name, "Preferences", window_style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  400, 460, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        return nullptr;
    }
    // Must come before the fitting, which measures the page's window.
    send_prefs_event("prefsShow", 1, window, prefs_page_x, prefs_page_y);
    show_page_header(window);
    fit_window_to_page(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void close_preferences_window(HWND window) {
    send_prefs_event("prefsShow", 0, window, prefs_page_x, prefs_page_y);
    send_prefs_event("prefsAction", 2, window, prefs_page_x, prefs_page_y);
    saved_focus = nullptr;
    DestroyWindow(window);
}

bool preferences_window_key(HWND window, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || renaming(GetFocus()) ||
        (message.hwnd != window && !IsChild(window, message.hwnd))) {
        return false;
    }
    close_preferences_window(window);
    return true;
}

bool preferences_window_message(HWND window, MSG& message) {
    if (!IsWindow(window)) {
        return false;
    }
    if (preferences_window_key(window, message)) {
        return true;
    }
    HWND page = page_window();
    return page && IsDialogMessageA(page, &message);
}

void run_preferences_window() {
    HWND window = open_preferences_window();
    if (!window) {
        return;
    }
    MSG message;
    // Closing posts no WM_QUIT, so the window is tested before each wait; otherwise GetMessageA
    // would go on waiting after it had gone.
    while (IsWindow(window) && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (preferences_window_message(window, message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
