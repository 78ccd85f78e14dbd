// What the plug-in tells the user: what became of the alias file or a
// command, the listing of "/listalias", and the page's refusals. Shown only
// once the work is done (user_notices.h).
#include <windows.h>

#include "plugin/listing_box.h"
#include "plugin/notice_boxes.h"
#include "prefs/page_boxes.h"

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
    // The page's work names the page: its boxes, a warning about alias.txt
    // among them, go over the page. A command's go where the user typed.
    bool over_page = window && window == owner;
    switch (notice.kind) {
    case notice_kind::warning:
        // 0 when the system could not make the box (no desktop, no memory).
        if (over_page) {
            return show_box_over_page(window, notice.text.c_str(), "Aliases", MB_OK | MB_ICONWARNING) != 0;
        }
        return MessageBoxA(window, notice.text.c_str(), "Aliases", MB_OK | MB_ICONWARNING) != 0;
    case notice_kind::listing:
        show_alias_listing(window);
        break;
    case notice_kind::page_error:
        // The focus goes back to where the user was, on the page, when the box ends.
        show_box_over_page(window, notice.text.c_str(), "Error", MB_OK | MB_ICONERROR);
        break;
    }
    return true;  // the listing and the page's refusals keep nothing on the disk
}
