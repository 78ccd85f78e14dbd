#include "prefs/type_to_find.h"

#include <string>

#include "prefs/code_page_text.h"
#include "prefs/page_rows.h"

// A search by the start of a name, which is what typing asks; any other
// finds nothing.
static bool by_name(UINT flags) {
    return (flags & LVFI_PARTIAL) != 0;
}

// The page moves the highlight itself and answers that it found nothing, so
// that the list does nothing more: the list view of Wine, given a row,
// takes the highlight off every row in turn, 50 ms at 100,000 rows.
static LRESULT found(int row) {
    move_highlight_to(row);
    return -1;
}

LRESULT answer_find_request(const NMLVFINDITEMA* request) {
    if (!request || !by_name(request->lvfi.flags) || !request->lvfi.psz) {
        return -1;
    }
    return found(find_typed_row(request->lvfi.psz, request->iStart, (request->lvfi.flags & LVFI_WRAP) != 0));
}

LRESULT answer_find_request(const NMLVFINDITEMW* request) {
    if (!request || !by_name(request->lvfi.flags) || !request->lvfi.psz) {
        return -1;
    }
    ansi_box_text_record typed = narrow_to_code_page(request->lvfi.psz);
    if (typed.lacking) {
        return -1;
    }
    return found(find_typed_row(typed.text, request->iStart, (request->lvfi.flags & LVFI_WRAP) != 0));
}
