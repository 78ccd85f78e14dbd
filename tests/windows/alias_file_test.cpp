// The alias file as the real DLL reads and writes it under Windows.
#include <windows.h>

#include "tests/windows/plugin_fixture.h"

namespace {

using alias_file_test = plugin_test;
using alias_list = std::vector<std::pair<std::string, std::string>>;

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
};

TEST_F(alias_file_test, the_reader_and_the_writer_follow_the_format) {
    std::string long_line(200000, 'e');
    const file_case cases[] = {
        {"an empty file", "", {}, ""},
        {"pairs with CR LF", "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n",
         {{"/brb", "be right back"}, {"/hi", "Hello!"}}, "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n"},
        {"a name line without expansion is dropped", "/brb\r\nbe right back\r\n/x\r\n",
         {{"/brb", "be right back"}}, "/brb\r\nbe right back\r\n"},
        {"a last line without terminator", "/brb\r\nbe right back", {{"/brb", "be right back"}},
         "/brb\r\nbe right back\r\n"},
        {"LF alone ends a line", "/a\nb\n/c\nd\n", {{"/a", "b"}, {"/c", "d"}}, "/a\r\nb\r\n/c\r\nd\r\n"},
        {"a blank line shifts the pairing", "/a\r\nb\r\n\r\n/c\r\nd\r\n", {{"/a", "b"}, {"", "/c"}},
         "/a\r\nb\r\n\r\n/c\r\n"},
        {"a name twice, in any case", "/brb\r\n1\r\n/BRB\r\n2\r\n", {{"/brb", "1"}, {"/BRB", "2"}},
         "/brb\r\n1\r\n/BRB\r\n2\r\n"},
        {"a name without slash", "brb\r\nx\r\n", {{"brb", "x"}}, "brb\r\nx\r\n"},
        {"0x1A ends the text", "/a\r\nb\r\n\x1a/c\r\nd\r\n", {{"/a", "b"}}, "/a\r\nb\r\n"},
        {"a lone CR is a byte", "/a\rb\r\nc\r\r\n", {{"/a\rb", "c\r"}}, "/a\rb\r\nc\r\r\n"},
        {"a line of 200000 bytes is read whole", "/long\r\n" + long_line + "\r\n/next\r\nn\r\n",
         {{"/long", long_line}, {"/next", "n"}}, "/long\r\n" + long_line + "\r\n/next\r\nn\r\n"},
        {"bytes from 0x80 up pass unchanged", "/\xc4\r\n\xe4\xff\r\n", {{"/\xc4", "\xe4\xff"}},
         "/\xc4\r\n\xe4\xff\r\n"},
        {"a line stops at a NUL byte", std::string("/a\0x\r\nb\r\n", 9), {{"/a", "b"}}, "/a\r\nb\r\n"},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), c.file);
        load_and_start();
        EXPECT_EQ(registered_aliases(), c.loaded);
        EXPECT_EQ(read_file_bytes(alias_file()), c.file) << "start does not rewrite the file";
        resave();
        EXPECT_EQ(read_file_bytes(alias_file()), c.after_save);
        stop_and_unload();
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

TEST_F(alias_file_test, a_failed_save_leaves_the_old_file_byte_for_byte) {
    const std::string old_file = "/a\r\n1\r\n";
    write_file_bytes(alias_file(), old_file);
    load_and_start();
    // Where the new file would go stands a directory, so it cannot be written.
    ASSERT_TRUE(CreateDirectoryA((alias_file() + ".new").c_str(), nullptr));
    send_line("/addalias brb be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), old_file);
    EXPECT_EQ(send_line("/brb").sent, "be right back") << "the change stays in the table";
    RemoveDirectoryA((alias_file() + ".new").c_str());
    send_line("/addalias hi Hello!");
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/brb\r\nbe right back\r\n/hi\r\nHello!\r\n")
        << "the next save writes everything";
}

TEST_F(alias_file_test, a_data_directory_that_is_gone_fails_quietly) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    load_and_start();
    remove_directory_tree(directory);
    EXPECT_EQ(send_line("/addalias brb be right back").answer, 1);
    EXPECT_EQ(send_line("/brb").sent, "be right back");
    CreateDirectoryA(directory.c_str(), nullptr);
    send_line("/delalias brb confirm");
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
}

TEST_F(alias_file_test, a_file_that_cannot_be_read_is_kept_aside_not_overwritten) {
    // A directory named alias.txt: it exists, and cannot be read.
    ASSERT_TRUE(CreateDirectoryA(alias_file().c_str(), nullptr));
    write_file_bytes(alias_file() + "\\inside", "kept");
    load_and_start();
    EXPECT_TRUE(registered_aliases().empty());
    send_line("/addalias brb be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread\\inside"), "kept");
}

TEST_F(alias_file_test, a_file_held_open_is_not_overwritten_and_an_earlier_aside_is_kept) {
    write_file_bytes(alias_file() + ".unread", "earlier");
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    // Another program holds the file open and shares nothing.
    HANDLE held = CreateFileA(alias_file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    load_and_start();
    EXPECT_TRUE(registered_aliases().empty());
    send_line("/addalias brb be right back");
    CloseHandle(held);
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n") << "the unread file is still there";
    send_line("/addalias hi Hello!");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "earlier");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2"), "/a\r\n1\r\n");
}

}  // namespace
