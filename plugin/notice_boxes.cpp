// What the plug-in tells the user: what became of the alias file or a
// command, the listing of "/listalias", and the page's refusals. Shown only
// once the work is done (user_notices.h).
#include <windows.h>

#include "plugin/listing_box.h"
#include "plugin/notice_boxes.h"

void present_user_notice(void* owner, const user_notice_record& notice) {
    HWND window = owner ? static_cast<HWND>(owner) : GetActiveWindow();
    switch (notice.kind) {
    case notice_kind::warning:
        MessageBoxA(window, notice.text.c_str(), "Aliases", MB_OK | MB_ICONWARNING);
        break;
    case notice_kind::listing:
        show_alias_listing(window);
        break;
    case notice_kind::page_error:
        MessageBoxA(window, notice.text.c_str(), "Error", MB_OK | MB_ICONERROR);
        break;
    }
}
