// What the plug-in tells the user: what became of the alias file or a
// command, the listing of "/listalias", and the page's refusals. Shown only
// once the work is done (user_notices.h).
#include <windows.h>

#include "plugin/listing_box.h"
#include "plugin/notice_boxes.h"

namespace {

// The window a box of the page's is centred over, while it is being made.
HWND centre_window = nullptr;

// A message box is centred on the screen; the page's go over the page, kept
// inside the work area.
LRESULT CALLBACK centre_box_over_window(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE && centre_window && IsWindow(centre_window)) {
        HWND box = reinterpret_cast<HWND>(wparam);
        RECT over, frame, work;
        GetWindowRect(centre_window, &over);
        GetWindowRect(box, &frame);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
        LONG x = over.left + ((over.right - over.left) - width) / 2;
        LONG y = over.top + ((over.bottom - over.top) - height) / 2;
        x = x + width > work.right ? work.right - width : x;
        y = y + height > work.bottom ? work.bottom - height : y;
        x = x < work.left ? work.left : x;
        y = y < work.top ? work.top : y;
        SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        centre_window = nullptr;  // the box alone, not what it opens
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The focus goes back to where the user was, on the page, when the box ends.
void show_page_error(HWND page, const char* text) {
    HWND focus = GetFocus();
    centre_window = page;
    // Each box its own hook: a box that opens through this one's message
    // loop unhooks only its own.
    HHOOK hook = SetWindowsHookExA(WH_CBT, &centre_box_over_window, nullptr, GetCurrentThreadId());
    MessageBoxA(page, text, "Error", MB_OK | MB_ICONERROR);
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
    centre_window = nullptr;
    if (focus && IsWindow(focus)) {
        SetFocus(focus);
    }
}

}  // namespace

// The window the box belongs to. An owner that has gone since the work
// began (the host removed the page from inside an earlier box) would make
// the box fail unseen: the window the user is in takes it, or none.
static HWND box_owner(void* owner) {
    HWND window = static_cast<HWND>(owner);
    if (window && IsWindow(window)) {
        return window;
    }
    return GetActiveWindow();
}

bool present_user_notice(void* owner, const user_notice_record& notice) {
    HWND window = box_owner(owner);
    switch (notice.kind) {
    case notice_kind::warning:
        // 0 when the system could not make the box (no desktop, no memory).
        return MessageBoxA(window, notice.text.c_str(), "Aliases", MB_OK | MB_ICONWARNING) != 0;
    case notice_kind::listing:
        show_alias_listing(window);
        break;
    case notice_kind::page_error:
        show_page_error(window, notice.text.c_str());
        break;
    }
    return true;  // the listing and the page's refusals keep nothing on the disk
}
