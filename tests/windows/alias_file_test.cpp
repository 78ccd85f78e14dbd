// The alias file as the real DLL reads and writes it under Windows.
#include <windows.h>

#include "tests/native/reliability_figures.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {

class alias_file_test : public plugin_test {
protected:
    message_box_watcher boxes;
};

// Makes the plug-in save its table unchanged: add an alias, then delete it.
void resave() {
    ASSERT_EQ(send_line("/addalias zz-resave x").answer, 1);
    ASSERT_EQ(send_line("/delalias zz-resave confirm").answer, 1);
}

struct file_case {
    const char* what;
    std::string file;
    alias_list loaded;
    std::string after_save;
    bool kept_aside;  // the save would not give the file back, so it keeps it as alias.txt.unread
};

// A file the first save would not write back byte for byte is kept aside,
// and a box says where; one it gives back (LF made CR LF and a last line
// end apart) is replaced.
TEST_F(alias_file_test, the_reader_and_the_writer_follow_the_format) {
    std::string long_line(200000, 'e');
    const std::string utf16 = std::string("\xff\xfe/\0a\0\r\0\n\0" "1\0\r\0\n\0", 16);
    const file_case cases[] = {
        {"an empty file", "", {}, "", false},
        {"pairs with CR LF", "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n",
         {{"/brb", "be right back"}, {"/hi", "Hello!"}}, "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n", false},
        {"a name line without expansion is dropped", "/brb\r\nbe right back\r\n/x\r\n",
         {{"/brb", "be right back"}}, "/brb\r\nbe right back\r\n", true},
        {"a last line without terminator", "/brb\r\nbe right back", {{"/brb", "be right back"}},
         "/brb\r\nbe right back\r\n", false},
        {"LF alone ends a line", "/a\nb\n/c\nd\n", {{"/a", "b"}, {"/c", "d"}}, "/a\r\nb\r\n/c\r\nd\r\n", false},
        {"a blank line shifts the pairing", "/a\r\nb\r\n\r\n/c\r\nd\r\n", {{"/a", "b"}, {"", "/c"}},
         "/a\r\nb\r\n\r\n/c\r\n", true},
        {"a name twice, in any case", "/brb\r\n1\r\n/BRB\r\n2\r\n", {{"/brb", "1"}, {"/BRB", "2"}},
         "/brb\r\n1\r\n/BRB\r\n2\r\n", false},
        {"a name without slash", "brb\r\nx\r\n", {{"brb", "x"}}, "brb\r\nx\r\n", false},
        {"0x1A ends the text", "/a\r\nb\r\n\x1a/c\r\nd\r\n", {{"/a", "b"}}, "/a\r\nb\r\n", true},
        {"a lone CR is a byte", "/a\rb\r\nc\r\r\n", {{"/a\rb", "c\r"}}, "/a\rb\r\nc\r\r\n", false},
        {"a line of 200000 bytes is read whole", "/long\r\n" + long_line + "\r\n/next\r\nn\r\n",
         {{"/long", long_line}, {"/next", "n"}}, "/long\r\n" + long_line + "\r\n/next\r\nn\r\n", false},
        {"bytes from 0x80 up pass unchanged", "/\xc4\r\n\xe4\xff\r\n", {{"/\xc4", "\xe4\xff"}},
         "/\xc4\r\n\xe4\xff\r\n", false},
        {"a line stops at a NUL byte", std::string("/a\0x\r\nb\r\n", 9), {{"/a", "b"}}, "/a\r\nb\r\n", true},
        {"a UTF-8 byte-order mark is no part of the first name, and is written back",
         "\xef\xbb\xbf/brb\r\nbe right back\r\n", {{"/brb", "be right back"}},
         "\xef\xbb\xbf/brb\r\nbe right back\r\n", false},
        {"a file saved as UTF-16", utf16, {{"\xff\xfe/", ""}}, "\xff\xfe/\r\n\r\n", true},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), c.file);
        load_and_start();
        EXPECT_EQ(registered_aliases(), c.loaded);
        EXPECT_EQ(read_file_bytes(alias_file()), c.file) << "start does not rewrite the file";
        resave();
        EXPECT_EQ(read_file_bytes(alias_file()), c.after_save);
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), c.kept_aside ? c.file : "<missing>");
        std::vector<std::string> told = warning_boxes(boxes);
        EXPECT_EQ(told.size(), c.kept_aside ? 1u : 0u);
        if (!told.empty()) {
            EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << told[0];
        }
        report_figure("alias_file_whole_read", "whole read", c.what,
                      c.kept_aside ? "the first save kept alias.txt aside as alias.txt.unread, byte for "
                                     "byte, and a box named it"
                                   : "written back as read: replaced, nothing kept aside, no box");
        stop_and_unload();
        DeleteFileA((alias_file() + ".unread").c_str());
    }
}

TEST_F(alias_file_test, a_missing_file_is_created_empty_at_start) {
    load_and_start();
    EXPECT_TRUE(registered_aliases().empty());
    EXPECT_EQ(read_file_bytes(alias_file()), "");
}

TEST_F(alias_file_test, a_save_replaces_the_file_whole) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n/b\r\n2\r\n");
    load_and_start();
    send_line("/addalias brb be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n/brb\r\nbe right back\r\n");
    EXPECT_FALSE(file_exists(alias_file() + ".new")) << "no new file is left behind";
    send_line("/delalias a confirm");
    send_line("/delalias b confirm");
    send_line("/delalias brb confirm");
    EXPECT_EQ(read_file_bytes(alias_file()), "") << "an empty table saves 0 bytes";
}

TEST_F(alias_file_test, a_file_that_cannot_be_read_is_kept_aside_not_overwritten) {
    // A directory named alias.txt: it exists, and cannot be read.
    ASSERT_TRUE(CreateDirectoryA(alias_file().c_str(), nullptr));
    write_file_bytes(alias_file() + "\\inside", "kept");
    load_and_start();
    EXPECT_TRUE(registered_aliases().empty());
    std::vector<std::string> told = warning_boxes(boxes);
    ASSERT_EQ(told.size(), 1u) << "the start tells that it could not read the file";
    EXPECT_NE(told[0].find(alias_file()), std::string::npos) << told[0];
    send_line("/addalias brb be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread\\inside"), "kept");
    told = warning_boxes(boxes);
    ASSERT_EQ(told.size(), 1u) << "the save that keeps it aside names the file it made";
    EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << told[0];
}

// alias.txt.new left by a save that did not finish is never lost.
TEST_F(alias_file_test, a_new_file_an_interrupted_save_left_is_never_lost) {
    const std::string theirs = "/from_new\r\nn\r\n";
    // alias.txt missing: the new file is the save to finish.
    write_file_bytes(alias_file() + ".new", theirs);
    load_and_start();
    EXPECT_EQ(registered_aliases(), (alias_list{{"/from_new", "n"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), theirs);
    EXPECT_FALSE(file_exists(alias_file() + ".new"));
    std::vector<std::string> moved = warning_boxes(boxes);
    ASSERT_EQ(moved.size(), 1u) << "what was moved into place is told";
    EXPECT_NE(moved[0].find("is now alias.txt"), std::string::npos) << moved[0];
    stop_and_unload();
    // alias.txt present and a newer whole alias.txt.new: the newer is read,
    // alias.txt kept aside, and the start says so.
    Sleep(20);  // a last-write time of its own, on any file system
    write_file_bytes(alias_file() + ".new", "/other\r\no\r\n");
    load_and_start();
    EXPECT_EQ(registered_aliases(), (alias_list{{"/other", "o"}}));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), theirs);
    std::vector<std::string> told = warning_boxes(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << told[0];
    send_line("/addalias brb be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/other\r\no\r\n/brb\r\nbe right back\r\n");
    EXPECT_FALSE(file_exists(alias_file() + ".new"));
    EXPECT_TRUE(warning_boxes(boxes).empty());
}

}  // namespace
