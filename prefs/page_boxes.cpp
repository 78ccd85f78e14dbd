#include "prefs/page_boxes.h"

namespace {

// The window a box is centred over, while the box is being made.
HWND centre_window = nullptr;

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

}  // namespace

int show_box_over_page(HWND page, const char* text, const char* title, UINT flags) {
    HWND focus = GetFocus();
    centre_window = page;
    // Each box its own hook: a box that opens through this one's message
    // loop unhooks only its own.
    HHOOK hook = SetWindowsHookExA(WH_CBT, &centre_box_over_window, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(page, text, title, flags);
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
    centre_window = nullptr;
    if (focus && IsWindow(focus)) {
        SetFocus(focus);
    }
    return answer;
}
