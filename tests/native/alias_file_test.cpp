// The alias file on disk: what a start reads, what a save writes, and that a
// failed save never costs the old file.
#include "aliases/alias_file.h"

#include <sys/stat.h>
#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "aliases/alias_file_format.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "platform/file_ops.h"
#include "tests/native/faulty_file_ops.h"
#include "tests/native/alias_store_fixture.h"

namespace {

using alias_file_test = alias_store_test;

TEST_F(alias_file_test, start_reads_every_pair_in_order_and_registers_it) {
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\nhi\nHello!\n/x\r\n");
    start();
    EXPECT_EQ(table(), (alias_list{{"/brb", "be right back"}, {"hi", "Hello!"}}));
    EXPECT_EQ(registered(), table());
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\nhi\nHello!\n/x\r\n")
        << "reading does not rewrite";
}

TEST_F(alias_file_test, a_missing_file_is_created_empty) {
    start();
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(read_file_bytes(alias_file()), "");
}

TEST_F(alias_file_test, a_save_writes_exactly_the_table) {
    start();
    add_alias("/brb", "be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    remove_alias("/brb");
    EXPECT_EQ(read_file_bytes(alias_file()), "");
    struct stat st;
    EXPECT_NE(stat((alias_file() + ".new").c_str(), &st), 0) << "no new file is left behind";
}

TEST_F(alias_file_test, the_directory_string_is_used_as_given) {
    // The host's directory string is expected to end with a separator; the
    // file name follows it directly.
    std::string prefix = directory + "my";
    ASSERT_TRUE(create_alias_table(&test_alias_callback));
    load_aliases(prefix.c_str());
    EXPECT_EQ(alias_file_path(), directory + "myalias.txt");
    EXPECT_EQ(read_file_bytes(directory + "myalias.txt"), "");
}

TEST_F(alias_file_test, without_a_directory_there_is_no_file) {
    ASSERT_TRUE(create_alias_table(&test_alias_callback));
    load_aliases(nullptr);
    EXPECT_TRUE(add_alias("/a", "1"));
    EXPECT_FALSE(save_aliases());
}

TEST_F(alias_file_test, a_failure_at_any_step_of_a_save_keeps_the_old_file) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    for (const char* step : {"create", "write", "flush", "close", "replace"}) {
        SCOPED_TRACE(step);
        write_file_bytes(alias_file(), old_file);
        start();
        install_file_faults({{step, 1}});
        EXPECT_TRUE(add_alias("/c", "3")) << "the table changes all the same";
        EXPECT_EQ(read_file_bytes(alias_file()), old_file);
        EXPECT_EQ(read_file_bytes(alias_file() + ".new"), "<missing>");
        EXPECT_EQ(registered(), table());
        EXPECT_TRUE(add_alias("/d", "4"));
        EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n/d\r\n4\r\n")
            << "the next save writes everything";
        set_file_ops(nullptr);
        stop();
    }
}

TEST_F(alias_file_test, a_file_that_could_not_be_read_is_kept_aside_by_the_first_save) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    // The read fails, then keeping the file aside fails once: the save must
    // then not replace it.
    install_file_faults({{"read", 1}, {"move", 1}});
    start();
    EXPECT_TRUE(table().empty());
    add_alias("/brb", "be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    add_alias("/hi", "Hello!");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    add_alias("/x", "y");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n") << "kept aside once only";
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2"), "<missing>");
}

// What the store tells and what it keeps aside, with the warnings it posts
// for the shell recorded.
class alias_file_warnings_test : public alias_store_test {};

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(alias_file_warnings_test, a_byte_order_mark_is_read_past_and_written_back) {
    write_file_bytes(alias_file(), "\xef\xbb\xbf/brb\r\nbe right back\r\n");
    start();
    EXPECT_EQ(table(), (alias_list{{"/brb", "be right back"}}));
    EXPECT_NE(find_alias("/brb"), nullptr);
    add_alias("/hi", "Hello!");
    EXPECT_EQ(read_file_bytes(alias_file()), "\xef\xbb\xbf/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>");
    EXPECT_TRUE(take_told().empty());
}

TEST_F(alias_file_warnings_test, a_file_the_table_would_not_write_back_is_kept_aside_and_told) {
    const std::string file = "/a\r\n1\r\n\x1a" "after the end of text";
    write_file_bytes(alias_file(), file);
    start();
    add_alias("/b", "2");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), file);
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n");
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file() + ".unread")) << warnings[0];
    add_alias("/c", "3");
    EXPECT_TRUE(take_told().empty()) << "kept aside once";
}

// The start reads through a buffer of 64 KB: files of several
// buffers, a line longer than the buffer, pairs cut between two reads, and
// what ends the text in a later buffer read as they do in a small file.
TEST_F(alias_file_warnings_test, a_file_larger_than_the_reading_buffer_reads_as_a_small_one) {
    alias_list many;
    for (int i = 0; i < 6000; ++i) {
        many.push_back({"/n" + std::to_string(i), std::string(static_cast<size_t>(i % 250), 'x')});
    }
    many.insert(many.begin() + 2000, {"/long", std::string(99998, 'y')});
    const std::string whole = alias_file_of(many, true);
    ASSERT_GT(whole.size(), 3u * 65536);
    struct {
        const char* what;
        std::string file;
        bool kept_aside;
    } cases[] = {
        {"lines ended with CR LF, after a byte-order mark", whole, false},
        {"a 0x1A several buffers in", whole.substr(0, 800000) + "\x1a" + whole.substr(800000), true},
        {"a last name line without its expansion", whole + "/dropped", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), c.file);
        start();
        alias_list expected;
        for (const alias_line_pair_record& pair : parse_alias_file(c.file)) {
            expected.push_back({std::string(pair.name), std::string(pair.expansion)});
        }
        EXPECT_EQ(table(), expected);
        EXPECT_EQ(registered(), table());
        ASSERT_TRUE(add_alias("/added", "1"));
        expected.push_back({"/added", "1"});
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(expected, true));
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), c.kept_aside ? c.file : "<missing>");
        EXPECT_EQ(take_told().size(), c.kept_aside ? 1u : 0u);
        stop();
        remove((alias_file() + ".unread").c_str());
    }
}

TEST_F(alias_file_warnings_test, a_file_another_program_changed_is_kept_aside_before_the_next_save) {
    const struct {
        const char* what;
        std::string theirs;
    } cases[] = {
        {"a longer version", "/a\r\n1\r\n/theirs\r\nby hand\r\n"},
        {"a version of the same size, written later", "/a\r\n2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        start();
        write_file_bytes(alias_file(), c.theirs);
        // A last-write time of its own, whatever the clock's grain.
        struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, alias_file().c_str(), later, 0), 0);
        add_alias("/brb", "be right back");
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), c.theirs);
        EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/brb\r\nbe right back\r\n");
        std::vector<std::string> warnings = take_told();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], "changed by another program")) << warnings[0];
        add_alias("/hi", "Hello!");
        EXPECT_TRUE(take_told().empty()) << "its own save is no change of another program";
        stop();
        std::remove((alias_file() + ".unread").c_str());
    }
}

TEST_F(alias_file_warnings_test, a_file_another_program_made_where_there_was_none_is_kept_aside) {
    install_file_faults({{"create", 1}});  // the start cannot make the empty file
    start();
    set_file_ops(nullptr);
    write_file_bytes(alias_file(), "/theirs\r\n1\r\n");
    add_alias("/brb", "be right back");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/theirs\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    EXPECT_EQ(take_told().size(), 1u);
}

TEST_F(alias_file_warnings_test, a_new_file_an_interrupted_save_left_is_never_lost) {
    write_file_bytes(alias_file() + ".new", "/n\r\n1\r\n");
    start();
    EXPECT_EQ(table(), (alias_list{{"/n", "1"}})) << "with alias.txt missing, the new file takes its place";
    EXPECT_EQ(read_file_bytes(alias_file()), "/n\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".new"), "<missing>");
    stop();

    write_file_bytes(alias_file() + ".new", "/other\r\n2\r\n");
    start();
    EXPECT_EQ(table(), (alias_list{{"/n", "1"}})) << "beside alias.txt, alias.txt is read";
    add_alias("/b", "2");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/other\r\n2\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/n\r\n1\r\n/b\r\n2\r\n");
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file() + ".unread")) << warnings[0];
}

TEST_F(alias_file_warnings_test, a_file_that_cannot_be_read_at_start_is_told_once) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    install_file_faults({{"read", 1}});
    start();
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file())) << warnings[0];
    EXPECT_TRUE(mentions(warnings[0], "injected fault: read")) << "the reason: " << warnings[0];
    add_alias("/b", "2");
    EXPECT_TRUE(take_told().empty()) << "the start said it would be kept aside";
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n");
}

}  // namespace
