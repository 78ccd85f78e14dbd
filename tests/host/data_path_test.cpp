// alias_host.exe's --data path: in Shift-JIS (code page 932) the byte 0x5C
// after a lead byte is the second half of a character (0x95 0x5C is one
// kanji), not a separator; in a single-byte code page it is a backslash.
#include "host/data_path.h"

#include <gtest/gtest.h>

namespace {

const UINT shift_jis = 932, western = 1252;

struct directory_case {
    const char* path;
    UINT code_page;
    const char* directory;
};

const directory_case directory_cases[] = {
    {"Z:\\data\\\x95\x5C", shift_jis, "Z:\\data\\\x95\x5C\\"},
    {"Z:\\data\\\x95\x5C\\", shift_jis, "Z:\\data\\\x95\x5C\\"},
    {"Z:\\data\\\x95\\", western, "Z:\\data\\\x95\\"},
    {"Z:/data/", shift_jis, "Z:\\data\\"},
    {"Z:/tmp/big", western, "Z:\\tmp\\big\\"},
    {"Z:/data/\x95\x5C", shift_jis, "Z:\\data\\\x95\x5C\\"},
    {"data", western, "data\\"},
    {"", western, "\\"},
};

TEST(data_path, ends_with_a_separator_and_every_separator_is_a_backslash) {
    for (const directory_case& c : directory_cases) {
        EXPECT_EQ(as_directory(c.path, c.code_page), c.directory) << c.path << " in " << c.code_page;
    }
}

TEST(data_path, creates_the_folders_at_separators_only_where_a_character_starts) {
    using folders = std::vector<std::string>;
    EXPECT_EQ(folders_on_the_way("Z:\\a\\\x95\x5C" "b\\c\\", shift_jis),
              (folders{"Z:", "Z:\\a", "Z:\\a\\\x95\x5C" "b", "Z:\\a\\\x95\x5C" "b\\c"}));
    EXPECT_EQ(folders_on_the_way("Z:\\a\\\x95\x5C" "b\\c\\", western),
              (folders{"Z:", "Z:\\a", "Z:\\a\\\x95", "Z:\\a\\\x95\x5C" "b", "Z:\\a\\\x95\x5C" "b\\c"}));
    EXPECT_EQ(folders_on_the_way("\\\\server\\share\\", western), (folders{"\\", "\\\\server", "\\\\server\\share"}));
}

// A lead byte at the end, with no second byte, ends the walk.
TEST(data_path, a_lead_byte_at_the_end_is_taken_as_it_stands) {
    EXPECT_EQ(as_directory("Z:\\data\\\x95", shift_jis), "Z:\\data\\\x95\\");
    EXPECT_EQ(folders_on_the_way("Z:\\data\\\x95", shift_jis), (std::vector<std::string>{"Z:", "Z:\\data"}));
}

}  // namespace
