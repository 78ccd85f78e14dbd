// The alias file on disk: what a start reads, what a save writes, and that a
// failed save never costs the old file.
#include "aliases/alias_file.h"

#include <sys/stat.h>

#include "aliases/alias_table.h"
#include "platform/file_ops.h"
#include "tests/native/faulty_file_ops.h"
#include "tests/native/recording_host.h"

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
    add_alias("brb", "be right back");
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
    EXPECT_TRUE(add_alias("a", "1"));
    EXPECT_FALSE(save_aliases());
}

TEST_F(alias_file_test, a_failure_at_any_step_of_a_save_keeps_the_old_file) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    for (const char* step : {"create", "write", "flush", "close", "replace"}) {
        SCOPED_TRACE(step);
        write_file_bytes(alias_file(), old_file);
        start();
        install_file_faults({{step, 1}});
        EXPECT_TRUE(add_alias("c", "3")) << "the table changes all the same";
        EXPECT_EQ(read_file_bytes(alias_file()), old_file);
        EXPECT_EQ(read_file_bytes(alias_file() + ".new"), "<missing>");
        EXPECT_EQ(registered(), table());
        EXPECT_TRUE(add_alias("d", "4"));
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
    add_alias("brb", "be right back");
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    add_alias("hi", "Hello!");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    add_alias("x", "y");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n") << "kept aside once only";
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2"), "<missing>");
}

}  // namespace
