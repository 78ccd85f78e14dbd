// Splitting a management command's line into the alias name and the rest,
// and the rule of what a name may be.
#include "commands/alias_arguments.h"
#include "commands/alias_name_rule.h"
#include "host_api/whole_characters.h"
#include "tests/native/code_page_932.h"

#include <gtest/gtest.h>

namespace {

TEST(parse_alias_arguments, the_name_follows_the_spaces_and_the_rest_the_one_space_after_it) {
    struct {
        const char* line;
        bool split;
        const char* name;
        const char* rest;
    } cases[] = {
        {nullptr, false, "", ""},
        {"", false, "", ""},
        {"/addalias", false, "", ""},
        {"/addalias ", false, "", ""},
        {"/addalias    ", false, "", ""},
        {"/addalias hi", false, "/hi", ""},  // the name is known, the space after it is missing
        {"/addalias hi ", true, "/hi", ""},
        {"/addalias hi Hello there", true, "/hi", "Hello there"},
        {"/addalias  hi there", true, "/hi", "there"},
        {"/addalias   sp    lots of   spaces", true, "/sp", "   lots of   spaces"},
        {"/addalias hi  x", true, "/hi", " x"},
        {"/addalias hi x ", true, "/hi", "x "},
        {"/addalias /slash with slash", true, "/slash", "with slash"},
        {"/addalias //x y", true, "//x", "y"},  // one "/" is the name's own
        {"/addalias / x", false, "", ""},        // "/" alone names nothing
        {"/addalias /", false, "", ""},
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

TEST(alias_name_rule, a_name_is_not_empty_has_no_space_is_no_command_and_can_be_stored) {
    struct {
        const char* name;
        name_refusal refusal;
    } cases[] = {
        {"", name_refusal::empty},
        {"/", name_refusal::empty},
        {"/brb", name_refusal::none},
        {"//x", name_refusal::none},
        {"/my sig", name_refusal::space},
        {"/brb ", name_refusal::space},
        {"/listalias", name_refusal::command_name},
        {"/ListAlias", name_refusal::command_name},
        {"/ADDALIAS", name_refusal::command_name},
        {"/listaliases", name_refusal::none},
        // What alias.txt cannot keep the store finds, once, as it changes the table.
        {"/a\x1a", name_refusal::none},
        {"/a\r", name_refusal::none},
        {"/a\nb", name_refusal::none},
        {"/a\rb", name_refusal::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alias_name_refusal(c.name), c.refusal);
    }
    EXPECT_EQ(alias_name_as_typed("brb"), "/brb");
    EXPECT_EQ(alias_name_as_typed("/brb"), "/brb");
    EXPECT_EQ(alias_name_as_typed(""), "/");
    EXPECT_EQ(name_refusal_reason(name_refusal::command_name, "/ListAlias"),
              "/ListAlias is a command of the plug-in and cannot be an alias.");
    EXPECT_EQ(name_refusal_reason(name_refusal::none, "/brb"), "");
}

// In code page 932, walked by characters: a lead byte takes the byte after
// it, whatever that is, so only a lead byte left with none is half a
// character; a box writes that byte out.
TEST(alias_name_rule, a_name_may_not_end_in_half_a_double_byte_character) {
    struct {
        const char* name;
        name_refusal refusal;
        const char* quoted;
    } cases[] = {
        {"/x\x81", name_refusal::half_character, "/x<0x81>"},
        {"/\x81", name_refusal::half_character, "/<0x81>"},
        {"/\x81\x81", name_refusal::none, "/\x81\x81"},
        {"/\x81\x81\x81", name_refusal::half_character, "/\x81\x81<0x81>"},
        {"/\x81" "A", name_refusal::none, "/\x81" "A"},
        {"/\xfc", name_refusal::half_character, "/<0xFC>"},
        {"/\xa0", name_refusal::none, "/\xa0"},  // a character of one byte
        {"/\x80", name_refusal::none, "/\x80"},
        {"/\x9f\xe0", name_refusal::none, "/\x9f\xe0"},
        {"/a\x81 b", name_refusal::space, "/a<0x81> b"},  // the space is no second byte
    };
    {
        code_page_932_record code_page;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(alias_name_refusal(c.name), c.refusal);
            EXPECT_EQ(whole_characters_text(c.name), c.quoted);
        }
        EXPECT_EQ(name_refusal_reason(name_refusal::half_character, "/x\x81"),
                  "/x<0x81> ends in half a character: its last byte begins a double-byte character, and no byte "
                  "follows it. Type the whole character, or leave it out.");
        EXPECT_EQ(name_refusal_reason(name_refusal::exists, "/x\x81"), "/x<0x81> already exists.");
    }
    EXPECT_EQ(alias_name_refusal("/x\x81"), name_refusal::none) << "where no byte leads";
    EXPECT_EQ(whole_characters_text("/x\x81"), "/x\x81");
}

}  // namespace
