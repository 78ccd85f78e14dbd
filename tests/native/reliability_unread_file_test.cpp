// No save destroys aliases the plug-in never read: a start that runs out of
// memory while it reads alias.txt goes on without them, and the first save
// keeps the file aside before it writes the table.
#include <new>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "platform/file_ops.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/reliability_figures.h"

namespace {

using reliability_unread_file = alias_store_test;

file_ops_record starved_ops;

TEST_F(reliability_unread_file, a_start_that_runs_out_of_memory_reading_keeps_the_file_aside) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    write_file_bytes(alias_file(), old_file);
    starved_ops = platform_file_ops;
    starved_ops.read_file = [](const char*, const file_read_sink_record&, file_stamp_record*) -> file_read_status {
        throw std::bad_alloc();
    };
    set_file_ops(&starved_ops);
    ASSERT_TRUE(create_alias_table(&test_alias_callback));
    EXPECT_NO_THROW(load_aliases(directory.c_str()));
    EXPECT_TRUE(table().empty());
    set_file_ops(nullptr);

    EXPECT_TRUE(add_alias("/brb", "be right back"));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), old_file) << "kept aside, byte for byte";
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    report_figure("reliability_unread_file", "file fault", "the start's read runs out of memory (native)",
                  "start goes on with no aliases; the first save moves alias.txt to alias.txt.unread "
                  "unchanged, then writes the table");
}

}  // namespace
