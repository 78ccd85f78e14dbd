// The bytes of the alias file: how they split into pairs, and how pairs are written.
#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/support/alias_file_oracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using pair_list = std::vector<std::pair<std::string, std::string>>;

// Copies each parsed name and expansion into strings of its own, so that a test can compare the
// result with a literal list and a failure prints both sides.
pair_list parse(const std::string& contents) {
    pair_list pairs;
    for (const alias_line_pair_record& pair : parse_alias_file(contents)) {
        pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
    }
    return pairs;
}

TEST(alias_file_format, lines_split_into_pairs_by_the_reading_rules) {
    struct {
        const char* what;
        // A std::string rather than a C string, because a row may hold a NUL. The NUL row gives
        // its length, 9, since otherwise the literal would end at "/a"; parsing it drops the "b"
        // after the NUL, yet the line still runs to its CR LF, so "c" is the expansion.
        std::string contents;
        pair_list pairs;
    } cases[] = {
        {"nothing", "", {}},
        {"CR LF", "/brb\r\nbe right back\r\n", {{"/brb", "be right back"}}},
        {"LF alone", "/brb\nbe right back\n", {{"/brb", "be right back"}}},
        {"no last terminator", "/brb\r\nbe right back", {{"/brb", "be right back"}}},
        {"a lone name is dropped", "/a\r\n1\r\n/x\r\n", {{"/a", "1"}}},
        {"a lone name without terminator is dropped", "/a\r\n1\r\n/x", {{"/a", "1"}}},
        {"blank lines count", "\r\n\r\n", {{"", ""}}},
        {"a CR before CR LF is a byte", "/a\r\r\nb\r\n", {{"/a\r", "b"}}},
        {"a CR inside is a byte", "/a\rb\r\nc\r\n", {{"/a\rb", "c"}}},
        {"a CR at the very end is a byte", "/a\r\nb\r", {{"/a", "b\r"}}},
        {"0x1A ends the text", "/a\r\nb\r\n\x1a/c\r\nd\r\n", {{"/a", "b"}}},
        {"0x1A inside a line ends it", "/a\r\nb\x1a" "c\r\n", {{"/a", "b"}}},
        {"a NUL cuts the line's text", std::string("/a\0b\r\nc\r\n", 9), {{"/a", "c"}}},
        {"bytes from 0x80 up", "/\xc4\xff\r\n\x80\r\n", {{"/\xc4\xff", "\x80"}}},
    };
    // EXPECT_EQ does not stop the loop: every failing row is reported, under its own label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.contents), c.pairs);
    }
}

// Whole means that no text would be lost by writing the pairs back, not that the bytes would be
// identical: LF may become CR LF and a missing last terminator may be added. The UTF-16 row is 10
// bytes with a NUL after each character, which the pairs cannot hold.
TEST(alias_file_format, a_file_reads_back_whole_when_its_pairs_take_every_byte) {
    struct {
        const char* what;
        std::string contents;
        bool whole;
    } cases[] = {
        {"nothing", "", true},
        {"CR LF", "/a\r\n1\r\n", true},
        {"LF alone, to be made CR LF", "/a\n1\n", true},
        {"no last terminator, to be added", "/a\r\n1", true},
        {"a CR that belongs to the text", "/a\r\nb\r\r\n", true},
        {"a byte-order mark alone", "\xef\xbb\xbf", true},
        {"a byte-order mark before the pairs", "\xef\xbb\xbf/a\r\n1\r\n", true},
        {"a last name line without an expansion", "/a\r\n1\r\n/x\r\n", false},
        {"the same without a terminator", "/a\r\n1\r\n/x", false},
        {"text after 0x1A", "/a\r\n1\r\n\x1a/c\r\n3\r\n", false},
        // What some editors leave at the end: a save over it loses nothing.
        {"one 0x1A as the last byte", "/a\r\n1\r\n\x1a", true},
        {"one 0x1A right after the last expansion", "/a\r\n1\x1a", true},
        {"a blank line after the last pair", "/a\r\n1\r\n\r\n", true},
        {"blank lines of LF alone, then a 0x1A", "/a\r\n1\r\n\n\n\n\x1a", true},
        {"two 0x1A at the end", "/a\r\n1\r\n\x1a\x1a", false},
        {"a blank line after the 0x1A", "/a\r\n1\r\n\x1a\r\n", false},
        {"a line of spaces after the last pair", "/a\r\n1\r\n \r\n", false},
        {"a lone CR after the last pair", "/a\r\n1\r\n\r", false},
        {"a NUL in a line", std::string("/a\0b\r\n1\r\n", 9), false},
        {"a UTF-16 byte-order mark", std::string("\xff\xfe/\0a\0\r\0\n\0", 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(alias_file_reads_back_whole(c.contents), c.whole);
    }
    // On the heap at its exact size, so that a read past the end is caught.
    const char marked[] = "\xef\xbb\xbf/brb\nbe right back\r\n/x\r\n";
    // sizeof counts the literal's closing NUL, so one is taken off. A std::string would keep a
    // readable NUL after its last byte and so hide a read one past the end from a memory checker.
    std::unique_ptr<char[]> bytes(new char[sizeof marked - 1]);
    std::memcpy(bytes.get(), marked, sizeof marked - 1);
    std::string_view contents(bytes.get(), sizeof marked - 1);
    pair_list pairs;
    // The loop is repeated here because parse() takes a std::string, and that copy would undo the
    // exact size.
    for (const alias_line_pair_record& pair : parse_alias_file(contents)) {
        pairs.emplace_back(std::string(pair.name), std::string(pair.expansion));
    }
    EXPECT_EQ(pairs, (pair_list{{"/brb", "be right back"}})) << "the mark is no part of the name";
    // Only the "/x" line without an expansion makes this false; the rows above show that a mark or
    // a lone LF does not.
    EXPECT_FALSE(alias_file_reads_back_whole(contents));
}

TEST(alias_file_format, pairs_are_written_with_cr_lf_and_read_back) {
    std::string bytes = alias_file_of({{"/brb", "be right back"}});
    EXPECT_EQ(bytes, "/brb\r\nbe right back\r\n");
    // 4 + 2 for the name line and 13 + 2 for the expansion line.
    EXPECT_EQ(bytes.size(), 21u);
    bytes = alias_file_of({{"/brb", "be right back"}, {"", "a\rb"}});
    // The empty name is written as a blank line and still counts as a name, and the CR inside
    // "a\rb" ends no line because no LF follows it.
    EXPECT_EQ(parse(bytes), (pair_list{{"/brb", "be right back"}, {"", "a\rb"}}));
}

TEST(alias_file_format, storable_texts_read_back_unchanged) {
    using namespace std::string_literals;
    // Long ones too: the check goes a word at a time and looks at a byte
    // only in a word that may hold one it stops at.
    const std::string words(40, 'w');
    // The 40 bytes put the odd byte beyond the first words checked. 0x1B, 0x19 and 0x0B are the
    // neighbours of 0x1A and 0x0A, so a check that is off by one would refuse them.
    struct {
        std::string text;
        bool storable;
    } cases[] = {
        {"", true},       {"be right back", true}, {"a\rb", true},   {"\t\x01\xff", true},
        {"a\n", false},   {"a\nb", false},         {"\x1a", false},  {"a\r", false},
        {"\r", false},    {words + "\r\t" + words, true}, {words + "\n" + words, false},
        {words + "\x1a", false}, {words + "\r", false}, {words + "\x1b\x19\x0b", true},
        // The text ends at its first NUL, as the record's C string does.
        {"a\0\nb"s, true}, {"a\r\0b"s, false}, {words + "\0\x1a"s, true}, {"\0\r"s, true},
    };
    // A CR is refused only as the last byte of the text, where the text ends at its first NUL:
    // "a\r\0b" counts as "a\r" and is refused, while "\0\r" counts as empty and passes.
    for (const auto& c : cases) {
        EXPECT_EQ(alias_text_storable(c.text), c.storable) << c.text;
    }
}

}  // namespace
