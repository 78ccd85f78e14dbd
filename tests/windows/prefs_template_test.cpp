// The page's dialog template as the DLL carries it: read back from its
// resources and compared field by field with what the page is made from.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <iterator>

#include "prefs/alias_page_ids.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using prefs_template = plugin_test;

// Reads an extended dialog template: little-endian words, strings of UTF-16
// ending in a zero word, controls aligned on 4 bytes.
class template_reader {
public:
    template_reader(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

    unsigned word() {
        unsigned value = 0;
        if (at_ + 2 <= size_) {
            value = bytes_[at_] | (bytes_[at_ + 1] << 8);
        }
        at_ += 2;
        return value;
    }
    unsigned dword() {
        unsigned low = word();
        return low | (word() << 16);
    }
    int short_value() { return static_cast<short>(word()); }
    unsigned char byte() { return at_ < size_ ? bytes_[at_++] : 0; }

    // A string, or "#N" for an ordinal; "" for none.
    std::string text_or_ordinal() {
        unsigned first = word();
        if (first == 0xFFFF) {
            return "#" + std::to_string(word());
        }
        std::string text;
        for (unsigned c = first; c != 0; c = word()) {
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return text;
    }
    void align() { at_ = (at_ + 3) & ~size_t{3}; }
    size_t at() const { return at_; }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t at_ = 0;
};

struct control_case {
    int id;
    std::string class_name;
    std::string text;
    unsigned style;
    int x, y, width, height;
};

const std::string edit_atom = "#129", button_atom = "#128", static_atom = "#130";
const unsigned edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const unsigned button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const unsigned label_style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
const unsigned list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS | LVS_ALIGNLEFT;

const control_case expected_controls[] = {
    {IDC_ALIAS, edit_atom, "", edit_style, 52, 181, 156, 12},
    {IDC_EXPANSION, edit_atom, "", edit_style, 52, 196, 156, 12},
    {IDC_ADD, button_atom, "Add", button_style, 87, 213, 48, 15},
    {IDC_REMOVE, button_atom, "Remove", button_style, 139, 213, 48, 15},
    {IDC_CLEAR, button_atom, "Clear", button_style, 191, 213, 48, 15},
    {IDC_ALIAS_LIST, "SysListView32", "", list_style, 16, 7, 229, 158},
    {-1, static_atom, "Alias:", label_style, 14, 183, 22, 11},
    {-1, static_atom, "Expansion:", label_style, 14, 198, 34, 13},
};

BOOL CALLBACK note_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

TEST_F(prefs_template, dialog_9_is_the_page_in_english_only) {
    std::vector<WORD> languages;
    EnumResourceLanguagesA(stand_in_host.module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(IDD_ALIAS_PAGE),
                           note_language, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{1033});
    EXPECT_EQ(IDD_ALIAS_PAGE, 9);
}

TEST_F(prefs_template, template_matches_the_page_field_by_field) {
    HRSRC found = FindResourceExA(stand_in_host.module, reinterpret_cast<LPCSTR>(RT_DIALOG),
                                  MAKEINTRESOURCEA(IDD_ALIAS_PAGE), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr);
    size_t size = SizeofResource(stand_in_host.module, found);
    auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(stand_in_host.module, found)));
    ASSERT_NE(bytes, nullptr);
    template_reader in(bytes, size);

    EXPECT_EQ(in.word(), 1u) << "version";
    EXPECT_EQ(in.word(), 0xFFFFu) << "signature";
    EXPECT_EQ(in.dword(), 0u) << "help id";
    EXPECT_EQ(in.dword(), 0u) << "extended style";
    EXPECT_EQ(in.dword(), static_cast<unsigned>(WS_CHILD | WS_SYSMENU | DS_CONTROL | DS_SETFONT | DS_FIXEDSYS))
        << "style";
    unsigned count = in.word();
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(in.short_value(), 0);
    EXPECT_EQ(in.short_value(), 0);
    EXPECT_EQ(in.short_value(), 257);
    EXPECT_EQ(in.short_value(), 250);
    EXPECT_EQ(in.text_or_ordinal(), "") << "menu";
    EXPECT_EQ(in.text_or_ordinal(), "") << "class";
    EXPECT_EQ(in.text_or_ordinal(), "") << "caption";
    EXPECT_EQ(in.word(), 8u) << "points";
    EXPECT_EQ(in.word(), 400u) << "weight";
    EXPECT_EQ(in.byte(), 0) << "italic";
    EXPECT_EQ(in.byte(), 1) << "character set";
    EXPECT_EQ(in.text_or_ordinal(), "MS Shell Dlg");

    for (unsigned i = 0; i < count && i < std::size(expected_controls); ++i) {
        const control_case& expected = expected_controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " " + expected.text);
        in.align();
        EXPECT_EQ(in.dword(), 0u) << "help id";
        EXPECT_EQ(in.dword(), 0u) << "extended style";
        EXPECT_EQ(in.dword(), expected.style) << "style";
        EXPECT_EQ(in.short_value(), expected.x);
        EXPECT_EQ(in.short_value(), expected.y);
        EXPECT_EQ(in.short_value(), expected.width);
        EXPECT_EQ(in.short_value(), expected.height);
        EXPECT_EQ(static_cast<int>(in.dword()), expected.id);
        EXPECT_EQ(in.text_or_ordinal(), expected.class_name);
        EXPECT_EQ(in.text_or_ordinal(), expected.text);
        EXPECT_EQ(in.word(), 0u) << "creation data";
    }
    EXPECT_LE(in.at(), size);
    EXPECT_LT(size - in.at(), 4u) << "nothing after the last control";
}

}  // namespace
