#include "prefs/unicode_boxes.h"

#include <string>

void make_unicode_box(HWND page, int id) {
    HWND old_box = GetDlgItem(page, id);
    if (!old_box || IsWindowUnicode(old_box)) {
        return;
    }
    RECT frame;
    GetWindowRect(old_box, &frame);
    // Both corners go from screen to page coordinates, in which a child window is placed.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&frame), 2);
    // One more for the zero that GetWindowTextW writes, so an empty box has a buffer too.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(old_box)) + 1, L'\0');
    GetWindowTextW(old_box, &text[0], static_cast<int>(text.size()));
    HWND box = CreateWindowExW(static_cast<DWORD>(GetWindowLongW(old_box, GWL_EXSTYLE)), L"EDIT", text.c_str(),
                               static_cast<DWORD>(GetWindowLongW(old_box, GWL_STYLE)), frame.left, frame.top,
                               frame.right - frame.left, frame.bottom - frame.top, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(old_box, GWLP_HINSTANCE)), nullptr);
    if (!box) {
        return;  // the ANSI box stays
    }
    // Both boxes use the same font handle; it is read while the old box still exists.
    SendMessageW(box, WM_SETFONT, SendMessageW(old_box, WM_GETFONT, 0, 0), FALSE);
    // Right after the old box in the z-order, which is the tab order.
    SetWindowPos(box, old_box, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old_box);
}

ansi_box_text_record read_ansi_box_text(HWND page, int id) {
    HWND box = GetDlgItem(page, id);
    int length = box ? GetWindowTextLengthW(box) : 0;
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // Cuts the zero, and whatever the length overestimated.
    text.resize(static_cast<size_t>(GetWindowTextW(box, &text[0], length + 1)));
    return narrow_to_code_page(text);
}
