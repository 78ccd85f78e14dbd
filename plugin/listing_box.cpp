// The box that "/listalias" shows: a message box no taller than the screen's
// work area, so that its OK button can always be reached.
#include <windows.h>

#include <string>

#include "commands/alias_listing.h"
#include "plugin/listing_box.h"

namespace {

// Besides its text a message box takes its caption, its frame, the button
// row and the margins around them: room for this many lines of its font.
constexpr int lines_kept_for_the_frame = 6;
// A message box wraps its text at a width of its own choosing; fifty average
// characters is about the narrowest. Measuring there may count a line of a
// wider box twice, never a wrapped line once.
constexpr int narrowest_wrap_characters = 50;

// The screen as the box's text sees it, measured with the box's own font,
// the system's message font.
struct listing_screen_record {
    HDC device = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old_font = nullptr;
    int line_height = 13;
    int wrap_width = 300;
    size_t line_room = 1;  // lines of text the work area leaves room for
};

void open_screen(listing_screen_record& screen) {
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        screen.font = CreateFontIndirectA(&metrics.lfMessageFont);
    }
    screen.device = GetDC(nullptr);
    if (screen.device && screen.font) {
        screen.old_font = SelectObject(screen.device, screen.font);
    }
    TEXTMETRICA text = {};
    if (screen.device && GetTextMetricsA(screen.device, &text) && text.tmHeight > 0) {
        screen.line_height = text.tmHeight + text.tmExternalLeading;
        screen.wrap_width = narrowest_wrap_characters * text.tmAveCharWidth;
    }
    RECT work = {0, 0, 640, 480};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int frame = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) +
                lines_kept_for_the_frame * screen.line_height;
    int room = (work.bottom - work.top - frame) / screen.line_height;
    screen.line_room = room > 1 ? static_cast<size_t>(room) : 1;
}

void close_screen(listing_screen_record& screen) {
    if (screen.old_font) {
        SelectObject(screen.device, screen.old_font);
    }
    if (screen.device) {
        ReleaseDC(nullptr, screen.device);
    }
    if (screen.font) {
        DeleteObject(screen.font);
    }
}

// How many lines the box takes for text, its long lines wrapped.
size_t lines_taken(const listing_screen_record& screen, const std::string& text) {
    if (!screen.device) {
        return 1;
    }
    RECT rect = {0, 0, screen.wrap_width, 0};
    DrawTextA(screen.device, text.c_str(), -1, &rect,
              DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    return static_cast<size_t>((rect.bottom - rect.top + screen.line_height - 1) / screen.line_height);
}

// The listing in as many lines as fit: one line per alias at first, fewer
// while wrapped lines make it too tall.
std::string fitting_listing(const listing_screen_record& screen) {
    size_t lines = screen.line_room;
    std::string text = format_alias_listing(lines);
    while (lines > 1) {
        size_t taken = lines_taken(screen, text);
        if (taken <= screen.line_room) {
            break;
        }
        size_t over = taken - screen.line_room;
        lines = over < lines ? lines - over : 1;
        text = format_alias_listing(lines);
    }
    return text;
}

}  // namespace

void show_alias_listing(HWND owner) {
    listing_screen_record screen;
    open_screen(screen);
    std::string text = fitting_listing(screen);
    close_screen(screen);
    MessageBoxA(owner, text.c_str(), "Aliases", MB_OK | MB_ICONINFORMATION);
}
