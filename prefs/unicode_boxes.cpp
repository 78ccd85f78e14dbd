/*
 * Swaps a dialog's edit control for a Unicode one and turns what is typed there into bytes of the
 * ANSI code page. Reading a box fetches its text as UTF-16 and hands it to the narrowing, which
 * converts the text in one go and walks it by characters only when Windows reports a loss. The
 * character found there goes to the user as a code point.
 */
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

// The first character of text that the ANSI code page lacks, or 0.
static unsigned first_lacking(const std::wstring& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        // A surrogate pair is tested as one character, since neither half converts alone.
        size_t size = (text[at] >= 0xd800 && text[at] <= 0xdbff && at + 1 < text.size()) ? 2 : 1;
        BOOL lacked = FALSE;
        char bytes[8];
        int made = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &text[at], static_cast<int>(size), bytes,
                                       sizeof bytes, nullptr, &lacked);
        if (made == 0 || lacked) {
            if (size == 2) {
                // For example 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                return 0x10000u + ((text[at] - 0xd800u) << 10) + (text[at + 1] - 0xdc00u);
            }
            return text[at];
        }
        at += size - 1;
    }
    return 0;
}

ansi_box_text_record narrow_to_code_page(const std::wstring& text) {
    ansi_box_text_record read;
    if (text.empty()) {
        return read;
    }
    // The ANSI code page of UTF-8 takes no flags, and holds every character.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL lacked = FALSE;
    // Without a buffer this call only measures. For UTF-8 Windows fails a call that asks about
    // lacking characters, so lacked stays FALSE there.
    int size = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(),
                                   static_cast<int>(text.size()), nullptr, 0, nullptr, utf8 ? nullptr : &lacked);
    read.text.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                            &read.text[0], size, nullptr, nullptr);
    }
    if (lacked) {
        unsigned lacking = first_lacking(text);
        // Never 0 after a loss, even if the walk finds nothing: callers take 0 as whole.
        read.lacking = lacking ? lacking : 0xfffd;
    }
    return read;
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

std::string lacking_character_reason(const char* what, unsigned lacking) {
    return std::string("The ") + what + " holds the character " + code_point_name(lacking) +
           ", which the Windows code page " + std::to_string(GetACP()) +
           " cannot hold, and alias.txt holds only that code page. Type it without that character.";
}

std::string code_point_name(unsigned code_point) {
    std::string digits;
    // At least four digits, lowest first: 0x41 gives "U+0041", 0x1F600 gives "U+1F600".
    for (; code_point || digits.size() < 4; code_point >>= 4) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[code_point & 0xf]);
    }
    return "U+" + digits;
}
