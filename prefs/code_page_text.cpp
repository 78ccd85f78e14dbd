/*
 * Converts UTF-16 text to the ANSI code page and words the refusal when a character does not fit.
 * The whole text is converted first; only if that reports a loss does first_lacking go through it
 * character by character to find the culprit.
 */
#include "prefs/code_page_text.h"

// The first character of text that the ANSI code page lacks, or 0.
static unsigned first_lacking(const std::wstring& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        size_t size = (text[at] >= 0xd800 && text[at] <= 0xdbff && at + 1 < text.size()) ? 2 : 1;
        BOOL lacked = FALSE;
        char bytes[8];
        int made = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &text[at], static_cast<int>(size), bytes,
                                       sizeof bytes, nullptr, &lacked);
        if (made == 0 || lacked) {
            if (size == 2) {
                // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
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
    // Stays FALSE for UTF-8, where the conversion fails if it is given a pointer for this answer.
    BOOL lacked = FALSE;
    int size = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(),
                                   static_cast<int>(text.size()), nullptr, 0, nullptr, utf8 ? nullptr : &lacked);
    read.text.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                            &read.text[0], size, nullptr, nullptr);
    }
    if (lacked) {
        unsigned lacking = first_lacking(text);
        // Callers test lacking for nonzero, so a loss that the search cannot place still gets a
        // value, the replacement character's.
        read.lacking = lacking ? lacking : 0xfffd;
    }
    return read;
}

std::string lacking_character_reason(const char* what, unsigned lacking) {
    return std::string("The ") + what + " holds the character " + code_point_name(lacking) +
           ", which the Windows code page " + std::to_string(GetACP()) +
           " cannot hold, and alias.txt holds only that code page. Type it without that character.";
}

std::string code_point_name(unsigned code_point) {
    std::string digits;
    // Takes the lowest hex digit first and pads to four: 0x41 becomes "0041", while 0x1F600 keeps
    // its five digits.
    for (; code_point || digits.size() < 4; code_point >>= 4) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[code_point & 0xf]);
    }
    return "U+" + digits;
}
