// Splitting a management command's line into the alias name and the rest.
#include "commands/alias_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(parse_alias_arguments, only_the_first_two_spaces_split) {
    struct {
        const char* line;
        bool split;
        const char* name;
        const char* rest;
    } cases[] = {
        {nullptr, false, "", ""},
        {"", false, "", ""},
        {"/addalias", false, "", ""},
        {"/addalias hi", false, "", ""},
        {"/addalias hi ", true, "/hi", ""},
        {"/addalias hi Hello there", true, "/hi", "Hello there"},
        {"/addalias  hi there", true, "/", "hi there"},
        {"/addalias hi  x", true, "/hi", " x"},
        {"/addalias hi x ", true, "/hi", "x "},
        {"/addalias\thi x y", true, "/x", "y"},  // a tab is no separator
        {"/addalias a\tb c\td", true, "/a\tb", "c\td"},
        {"anything before brb be right back", true, "/before", "brb be right back"},
        {" a b", true, "/a", "b"},
        {"/x \xc4\x80 \xff", true, "/\xc4\x80", "\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(null)");
        std::string name = "stale", rest = "stale";
        EXPECT_EQ(parse_alias_arguments(c.line, name, rest), c.split);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(parse_alias_arguments, a_long_line_is_split_whole) {
    std::string line = "/addalias big " + std::string(200000, 'x');
    std::string name, rest;
    ASSERT_TRUE(parse_alias_arguments(line.c_str(), name, rest));
    EXPECT_EQ(name, "/big");
    EXPECT_EQ(rest.size(), 200000u);
}

}  // namespace
