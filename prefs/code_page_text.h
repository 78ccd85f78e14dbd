// Text typed as Unicode, in the Windows ANSI code page that alias.txt and
// the host's texts are in: the one narrowing of what the user types (the
// page's boxes, a renamed label, the stand-in client's terminal), and the
// words that say which character the code page lacks.
#pragma once

#include <windows.h>

#include <string>

struct ansi_box_text_record {
    std::string text;       // in the ANSI code page; whole only when lacking is 0
    unsigned lacking = 0;   // the first character the code page cannot hold (its code point)
};

// Says when a character was lacking. No best fit: a character the code page
// lacks is never stored as a look-alike ("a" for "ā") nor as "?".
ansi_box_text_record narrow_to_code_page(const std::wstring& text);

// Why a text that lacked a character cannot be stored, for the user: what
// names the text ("name", "expansion"), then the character and what to do.
std::string lacking_character_reason(const char* what, unsigned lacking);

// "U+65E5" for the character 0x65E5.
std::string code_point_name(unsigned code_point);
