// The page's two text boxes as Unicode windows, and their texts in the
// host's code page. A box made from the page's template is an ANSI window,
// which turns a character outside the Windows ANSI code page into "?" as it
// is typed; a Unicode box keeps it, so that the page can say which one it
// cannot store.
#pragma once

#include <windows.h>

#include <string>

// Puts a Unicode edit box in the place of the page's box id: the same id,
// styles, place, font and tab order, and the same text.
void make_unicode_box(HWND page, int id);

struct ansi_box_text_record {
    std::string text;       // in the ANSI code page; whole only when lacking is 0
    unsigned lacking = 0;   // the first character the code page cannot hold (its code point)
};

// A text typed as Unicode, in the ANSI code page: the one narrowing of what
// the user types (the boxes and a renamed label), which says when a
// character was lacking. No best fit: a character the code page lacks is
// never stored as a look-alike ("a" for "ā") nor as "?".
ansi_box_text_record narrow_to_code_page(const std::wstring& text);

// The box's whole text, read as Unicode and narrowed.
ansi_box_text_record read_ansi_box_text(HWND page, int id);

// Why a text that lacked a character cannot be stored, for the user: what
// names the text ("name", "expansion"), then the character and what to do.
std::string lacking_character_reason(const char* what, unsigned lacking);

// "U+65E5" for the character 0x65E5.
std::string code_point_name(unsigned code_point);
