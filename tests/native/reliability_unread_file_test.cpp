// No save destroys aliases the plug-in never read: a start that runs out of
// memory while it reads alias.txt goes on with what it has, says so at once,
// and the first save keeps the file aside, and names it, before it writes
// the table.
#include <cerrno>
#include <cstring>
#include <new>

#include "aliases/alias_file.h"
#include "aliases/alias_file_read.h"
#include "aliases/alias_store.h"
#include "aliases/alias_store_life.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"
#include "platform/file_ops.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/reliability_figures.h"

namespace {

using reliability_unread_file = alias_store_test;

file_ops_record starved_ops;

// The store's sink, refusing the second pair as an allocation that fails.
struct refusing_sink_record {
    int pairs = 0;
};

TEST_F(reliability_unread_file, a_start_that_runs_out_of_memory_reading_keeps_the_file_aside) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    enum class starving { reader_throws, buffer_refused, pair_refused };
    const struct {
        const char* what;
        starving how;
        alias_list loaded;
        std::string reason;  // in the start's box
        bool read_again;     // unreadable, as a held file: the next change reads it, memory being back
    } cases[] = {
        {"the reader runs out of memory", starving::reader_throws, {}, "not enough memory", false},
        // The system's reader catches it: the reason is the want of memory,
        // not what errno held before.
        {"the reading buffer cannot be had", starving::buffer_refused, {}, std::strerror(ENOMEM), true},
        {"the table has no room for the second alias", starving::pair_refused, {{"/a", "1"}}, "not enough memory",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), old_file);
        if (c.how != starving::pair_refused) {
            starved_ops = platform_file_ops;
            if (c.how == starving::reader_throws) {
                starved_ops.read_file = [](const char*, const file_read_sink_record&, file_stamp_record*,
                                           file_wait_budget_record&) -> file_read_status { throw std::bad_alloc(); };
            } else {
                starved_ops.read_file = [](const char* path, const file_read_sink_record&, file_stamp_record* stamp,
                                           file_wait_budget_record& waits) {
                    file_read_sink_record refusing = {
                        nullptr, [](void*, size_t*) -> char* { throw std::bad_alloc(); },
                        [](void*, size_t) {}};
                    errno = 0;  // a stale "Success." must not become the reason
                    return platform_file_ops.read_file(path, refusing, stamp, waits);
                };
            }
            set_file_ops(&starved_ops);
            EXPECT_NO_THROW(start_alias_store(directory.c_str(), &test_alias_callback));
            set_file_ops(nullptr);
        } else {
            // The start by hand, with a table that takes one pair only.
            unsigned start = begin_alias_store_start();
            ASSERT_TRUE(create_alias_table(&test_alias_callback));
            refusing_sink_record refusing;
            alias_pair_sink_record sink = {
                &refusing, [](void* context, const alias_line_pair_record& pair) {
                    if (++static_cast<refusing_sink_record*>(context)->pairs > 1) {
                        return false;
                    }
                    // As the start does: in the table, then the host takes it.
                    alias_record* record = append_in_place_of(nullptr, pair.name, pair.expansion);
                    if (record) {
                        send_request("editAliasRegister", record);
                    }
                    return record != nullptr;
                }};
            read_alias_file(directory.c_str(), sink);
            alias_store_now_running(start);
        }
        EXPECT_EQ(table(), c.loaded);
        std::vector<std::string> told = take_told();
        ASSERT_EQ(told.size(), 1u) << "the start says so at once";
        EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];

        EXPECT_TRUE(done(add_new_alias("/brb", "be right back")));
        if (c.read_again) {
            EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/b", "2"}, {"/brb", "be right back"}}));
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>") << "nothing kept aside";
            EXPECT_TRUE(take_told().empty());
            stop();
            continue;
        }
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), old_file) << "kept aside, byte for byte";
        alias_list saved = c.loaded;
        saved.push_back({"/brb", "be right back"});
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(saved));
        told = take_told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << "names the file made: " << told[0];
        stop();
        std::remove((alias_file() + ".unread").c_str());
    }
    report_figure("reliability_unread_file", "file fault", "the start's read runs out of memory (native)",
                  "start goes on with the aliases it has and says so; the first save moves alias.txt to "
                  "alias.txt.unread unchanged, names it, then writes the table");
}

}  // namespace
