// An alias file the start could not read is read again later: its aliases
// then go ahead of the session's, with the session's changes over them, the
// host's registrations in the same order, and the next save writes them all.
#include <cstdio>
#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/faulty_file_ops.h"

namespace {

using alias_store_read_again = alias_store_test;

// One change the session makes while the file is still unread. A remove step carries a null
// expansion, which run() never reads.
struct session_step_record {
    enum { add, remove, replace } kind;
    const char* name;
    const char* expansion;
};

// Every step is expected to succeed against the session's own table, which starts empty because
// the file was not read. So a replace of "/c" goes through put_alias for a name that only the
// unread file holds, where an add goes through add_new_alias.
void run(const session_step_record& step) {
    switch (step.kind) {
    case session_step_record::add:
        EXPECT_TRUE(done(add_new_alias(step.name, step.expansion))) << step.name;
        break;
    case session_step_record::remove:
        EXPECT_TRUE(done(remove_named_alias(step.name))) << step.name;
        break;
    case session_step_record::replace:
        EXPECT_TRUE(done(put_alias(step.name, step.expansion))) << step.name;
        break;
    }
}

// Each case runs a whole cycle: a start that cannot read, the session's steps, a read again with
// the real file operations, a save, and a second read again that must change nothing. The expected
// list is the file's aliases without the names the session holds, then the session's. With the
// file /a, /b, /c and the session's /B and /c, only /a is left of the file's, so the result is /a,
// /B, /c.
TEST_F(alias_store_read_again, the_file_s_aliases_go_ahead_of_the_session_s) {
    const struct {
        const char* what;
        alias_list file;
        std::vector<session_step_record> session;
        alias_list after;
        // The file holds other texts of names the session changed: kept
        // aside whole by the next save, and told, so that no text is lost.
        bool file_kept_aside = false;
    } cases[] = {
        {"no change in the session", {{"/a", "1"}, {"/b", "2"}}, {}, {{"/a", "1"}, {"/b", "2"}}},
        {"an alias added", {{"/a", "1"}}, {{session_step_record::add, "/x", "mine"}}, {{"/a", "1"}, {"/x", "mine"}}},
        {"the session's alias of a name the file has wins, in any letter case",
         {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}},
         {{session_step_record::add, "/B", "mine"}, {session_step_record::replace, "/c", "edited"}},
         {{"/a", "1"}, {"/B", "mine"}, {"/c", "edited"}}, true},
        {"an alias the session added and deleted takes nothing of the file's away", {{"/a", "1"}, {"/c", "3"}},
         {{session_step_record::add, "/c", "mine"}, {session_step_record::remove, "/c", nullptr}},
         {{"/a", "1"}, {"/c", "3"}}},
        {"a name the file holds twice comes twice", {{"/a", "1"}, {"/A", "2"}}, {{session_step_record::add, "/x", "mine"}},
         {{"/a", "1"}, {"/A", "2"}, {"/x", "mine"}}},
        {"an empty file", {}, {{session_step_record::add, "/x", "mine"}}, {{"/x", "mine"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the faults go in, so that each case starts from its own file and not from
        // what the case before saved.
        write_file_bytes(alias_file(), alias_file_of(c.file));
        // The start's read fails, and so does every read again and every
        // save's keeping aside while the session runs: the file is still held.
        install_file_faults({{"read", every_call}, {"move", every_call}, {"replace", every_call}});
        start();
        EXPECT_TRUE(table().empty());
        EXPECT_EQ(take_told().size(), 1u) << "the start tells once";
        for (const session_step_record& step : c.session) {
            run(step);
        }
        // With move and replace failing too, a save can neither set the unread file aside nor put
        // a new one in its place, so its bytes must be unchanged.
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.file)) << "not written over while unread";
        set_file_ops(nullptr);
        // Drops what the steps above told, so that the list taken after the save holds only what
        // the read again and the save had to tell.
        take_told();
        read_unread_alias_file();
        EXPECT_EQ(table(), c.after);
        EXPECT_EQ(registered(), c.after) << "the host's registrations in the table's order";
        // No case expects an empty table, which is what lets front() be used here; a new case must
        // keep at least one alias in its result.
        EXPECT_EQ(find_alias(c.after.front().first.c_str())->expansion, c.after.front().second)
            << "found by name after the reorder";
        save_aliases();
        // The case without session steps skips this check, so it makes no claim about the file's
        // bytes after the save.
        if (!c.session.empty()) {
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after)) << "the next save writes them all";
        }
        std::vector<std::string> told = take_told();
        if (c.file_kept_aside) {
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), alias_file_of(c.file)) << "the file's texts kept";
            // An assertion and not an expectation, because the next lines index told[0].
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(alias_file() + ".unread"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("your changes were kept"), std::string::npos) << told[0];
            // The kept file has to go before the next case, which may expect the ".unread" file to
            // be missing.
            std::remove((alias_file() + ".unread").c_str());
        } else {
            EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>") << "nothing kept aside";
            EXPECT_TRUE(told.empty());
        }
        read_unread_alias_file();
        EXPECT_EQ(table(), c.after) << "read once only";
        EXPECT_TRUE(take_told().empty());
        stop();
    }
}

// The faults are numbered by read call: the start uses up the first, the two reads again the
// second and third, and the fourth read runs for real. An extra read anywhere before the last call
// would shift these numbers.
TEST_F(alias_store_read_again, a_file_that_still_cannot_be_read_is_tried_again_and_told_once) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    install_file_faults({{"read", 1}, {"read", 2}, {"read", 3}});
    start();
    read_unread_alias_file();
    read_unread_alias_file();
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(take_told().size(), 1u) << "told at start only";
    read_unread_alias_file();
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}}));
}

TEST_F(alias_store_read_again, a_read_that_fails_part_way_at_start_leaves_the_table_empty) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n/b\r\n2\r\n");
    // Two pairs handed, then the read fails.
    static file_ops_record half_read;
    // Starts as a copy of the platform's operations, so that only read_file differs. The injected
    // "read" fault would not do here, since it fails before the sink is given anything.
    half_read = platform_file_ops;
    half_read.read_file = [](const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                                 file_wait_budget_record& waits) {
        // The real read fills the sink with both pairs, and its own status is dropped, so the
        // caller learns of the failure only after it has been handed data.
        platform_file_ops.read_file(path, sink, stamp, waits);
        return file_read_status::unreadable;
    };
    set_file_ops(&half_read);
    start();
    EXPECT_TRUE(table().empty()) << "the start goes on without the file, as it says";
    EXPECT_TRUE(registered().empty());
    set_file_ops(nullptr);
    read_unread_alias_file();
    // Both pairs come once each: nothing handed over by the failed read may remain to be doubled
    // by this one.
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/b", "2"}})) << "read again whole";
    EXPECT_EQ(registered(), table());
}

// Unlike in the first test, move and replace work here, so the save made by the add can set the
// unread file aside and write the session's own.
TEST_F(alias_store_read_again, a_file_kept_aside_by_a_save_is_not_read_again) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    // Unread at start and at the change's catching up: the save keeps it aside.
    install_file_faults({{"read", 1}, {"read", 2}});
    start();
    EXPECT_TRUE(done(add_new_alias("/x", "mine")));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n") << "kept aside as before";
    // Both read faults are used up by now, so a read would succeed and find the session's "/x";
    // the unchanged table shows that it is not merged in.
    read_unread_alias_file();
    EXPECT_EQ(table(), (alias_list{{"/x", "mine"}})) << "the session's file is not read into itself";
}

}  // namespace
