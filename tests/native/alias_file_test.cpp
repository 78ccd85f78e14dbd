// The alias file on disk: what a start reads, what a save writes, and that a
// failed save never costs the old file.
#include "aliases/alias_file.h"
#include "aliases/untold_kept_files.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "aliases/alias_file_format.h"
#include "tests/support/alias_file_oracle.h"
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
    done(add_new_alias("/brb", "be right back"));
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    done(remove_named_alias("/brb"));
    EXPECT_EQ(read_file_bytes(alias_file()), "");
    EXPECT_EQ(files_in_directory(), std::vector<std::string>{"alias.txt"}) << "no temporary file is left behind";
}

TEST_F(alias_file_test, the_directory_string_is_used_as_given) {
    // The host's directory string is expected to end with a separator; the
    // file name follows it directly.
    std::string prefix = directory + "my";
    ASSERT_TRUE(start_alias_store(prefix.c_str(), &test_alias_callback));
    EXPECT_EQ(alias_file_path(), directory + "myalias.txt");
    EXPECT_EQ(read_file_bytes(directory + "myalias.txt"), "");
}

TEST_F(alias_file_test, without_a_directory_there_is_no_file) {
    ASSERT_TRUE(start_alias_store(nullptr, &test_alias_callback));
    EXPECT_TRUE(done(add_new_alias("/a", "1")));
    EXPECT_FALSE(save_aliases());
}

TEST_F(alias_file_test, a_file_that_could_not_be_read_is_kept_aside_by_the_first_save) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    // The read fails, and goes on failing at every change (the file stays
    // held), then keeping the file aside fails once: the save must then not
    // replace it.
    install_file_faults({{"read", every_call}, {"move", 1}});
    start();
    EXPECT_TRUE(table().empty());
    done(add_new_alias("/brb", "be right back"));
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    done(add_new_alias("/hi", "Hello!"));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    done(add_new_alias("/x", "y"));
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
    done(add_new_alias("/hi", "Hello!"));
    EXPECT_EQ(read_file_bytes(alias_file()), "\xef\xbb\xbf/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>");
    EXPECT_TRUE(take_told().empty());
}

TEST_F(alias_file_warnings_test, a_file_the_table_would_not_write_back_is_kept_aside_and_told) {
    const std::string file = "/a\r\n1\r\n\x1a" "after the end of text";
    write_file_bytes(alias_file(), file);
    start();
    done(add_new_alias("/b", "2"));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), file);
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n");
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file() + ".unread")) << warnings[0];
    done(add_new_alias("/c", "3"));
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
        {"blank lines and one 0x1A after the last pair", whole + "\r\n\r\n\r\n\x1a", false},
        {"one 0x1A, then more, several buffers on", whole + "\x1a" + std::string(200000, '\n'), true},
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
        ASSERT_TRUE(done(add_new_alias("/added", "1")));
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
        time_t write_time;  // theirs is given this last-write time
    } cases[] = {
        {"a longer version", "/a\r\n1\r\n/theirs\r\nby hand\r\n", 2000000000},
        {"a version of the same size, written later", "/a\r\n2\r\n", 2000000000},
        // A copy that keeps its times, a backup put back, or a file system
        // that keeps times to 2 s: only the bytes tell.
        {"a version of the same size with the old time put back", "/a\r\n2\r\n", 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        struct timespec old_time[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, alias_file().c_str(), old_time, 0), 0);
        start();
        write_file_bytes(alias_file(), c.theirs);
        struct timespec theirs_time[2] = {{0, UTIME_OMIT}, {c.write_time, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, alias_file().c_str(), theirs_time, 0), 0);
        done(add_new_alias("/brb", "be right back"));
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), c.theirs);
        EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/brb\r\nbe right back\r\n");
        std::vector<std::string> warnings = take_told();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], "changed by another program")) << warnings[0];
        done(add_new_alias("/hi", "Hello!"));
        EXPECT_TRUE(take_told().empty()) << "its own save is no change of another program";
        stop();
        std::remove((alias_file() + ".unread").c_str());
    }
}

// Another program writes alias.txt right after the plug-in's own read at
// start, or right after its own save: the version the plug-in holds is the
// one its handle read or wrote, so the next save keeps the other aside.
file_ops_record editor_ops;
std::string editor_path;
const char editor_bytes[] = "/a\r\n2\r\n";  // the same size as the plug-in's

void write_as_the_editor() {
    std::FILE* file = std::fopen(editor_path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(editor_bytes, 1, sizeof editor_bytes - 1, file);
    std::fclose(file);
}

TEST_F(alias_file_warnings_test, another_program_writing_in_a_gap_of_the_plug_ins_own_is_seen) {
    const struct {
        const char* what;
        bool after_the_start;  // else after the first save
    } cases[] = {
        {"right after the read at start", true},
        {"right after a save", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor_path = alias_file();
        editor_ops = platform_file_ops;
        if (c.after_the_start) {
            editor_ops.read_file = [](const char* path, const file_read_sink_record& sink, file_stamp_record* stamp,
                                 file_wait_budget_record& waits) {
                file_read_status status = platform_file_ops.read_file(path, sink, stamp, waits);
                write_as_the_editor();
                editor_ops.read_file = platform_file_ops.read_file;
                return status;
            };
        }
        write_file_bytes(alias_file(), c.after_the_start ? "/a\r\n1\r\n" : "");
        set_file_ops(&editor_ops);
        start();
        if (!c.after_the_start) {
            editor_ops.flush_directory = [](const char* path) {
                bool flushed = platform_file_ops.flush_directory(path);
                write_as_the_editor();
                editor_ops.flush_directory = platform_file_ops.flush_directory;
                return flushed;
            };
            ASSERT_TRUE(done(add_new_alias("/a", "1")));
        }
        EXPECT_EQ(read_file_bytes(alias_file()), editor_bytes) << "the editor wrote";
        done(add_new_alias("/brb", "be right back"));
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), editor_bytes) << "kept aside, not adopted";
        EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/brb\r\nbe right back\r\n");
        std::vector<std::string> warnings = take_told();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], "changed by another program")) << warnings[0];
        stop();
        set_file_ops(nullptr);
        std::remove((alias_file() + ".unread").c_str());
    }
}

TEST_F(alias_file_warnings_test, a_file_another_program_made_where_there_was_none_is_kept_aside) {
    install_file_faults({{"create", 1}});  // the start cannot make the empty file
    start();
    set_file_ops(nullptr);
    write_file_bytes(alias_file(), "/theirs\r\n1\r\n");
    done(add_new_alias("/brb", "be right back"));
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "/theirs\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    EXPECT_EQ(take_told().size(), 1u);
}

// What a start does with the temporary files a save left: a whole one takes
// the place of a missing alias.txt; beside alias.txt the newer of the two is
// read and the other kept aside; one that is not whole is kept aside, its
// whole pairs read when alias.txt is missing; one another program's save
// holds open is left alone. Each start that keeps a file aside tells once,
// and the next start is quiet.
TEST_F(alias_file_warnings_test, the_start_recovers_what_a_cut_save_left) {
    const std::string ours = "/a\r\n1\r\n";
    const std::string whole = "/n\r\n1\r\n";
    const std::string cut = "/n\r\n1\r\n/m\r\non my";
    const time_t older = 900000000, newer = 1100000000;
    const struct {
        const char* what;
        const char* leftover;        // its name after "alias.txt"
        std::string leftover_bytes;
        time_t leftover_time;
        bool alias_txt;              // alias.txt (ours, at 1000000000) is there
        bool held;                   // another program's save holds the leftover open
        alias_list table;
        std::string alias_txt_after;    // after the start
        std::string unread_after;       // alias.txt.unread after the start
        std::string leftover_after;     // the leftover after the start
        size_t told;
    } cases[] = {
        // What was moved into place is told: the aliases are what a cut save wrote.
        {"no alias.txt, a whole alias.txt.new", ".new", whole, older, false, false,
         {{"/n", "1"}}, whole, "<missing>", "<missing>", 1},
        // The whole pairs are saved at once: the next start has them too.
        {"no alias.txt, a cut alias.txt.new", ".new", cut, older, false, false,
         {{"/n", "1"}}, whole, cut, "<missing>", 1},
        {"alias.txt and an older whole alias.txt.new", ".new", whole, older, true, false,
         {{"/a", "1"}}, ours, whole, "<missing>", 1},
        {"alias.txt and a newer whole alias.txt.new", ".new", whole, newer, true, false,
         {{"/n", "1"}}, whole, ours, "<missing>", 1},
        {"alias.txt and a cut alias.txt.new", ".new", cut, newer, true, false,
         {{"/a", "1"}}, ours, cut, "<missing>", 1},
        {"alias.txt and a newer whole file of a save", ".1f2e-3.tmp", whole, newer, true, false,
         {{"/n", "1"}}, whole, ours, "<missing>", 1},
        {"no alias.txt, a cut file of a save", ".1f2e-3.tmp", cut, newer, false, false,
         {{"/n", "1"}}, whole, cut, "<missing>", 1},
        {"alias.txt and a file another program's save is writing", ".1f2e-3.tmp", whole, newer, true, true,
         {{"/a", "1"}}, ours, "<missing>", whole, 0},
        {"no alias.txt, a file another program's save is writing", ".1f2e-3.tmp", cut, newer, false, true,
         {}, "", "<missing>", cut, 0},
        {"alias.txt and a file of another name", ".notes", whole, newer, true, false,
         {{"/a", "1"}}, ours, "<missing>", whole, 0},
        {"alias.txt and an empty alias.txt.new", ".new", "", newer, true, false,
         {{"/a", "1"}}, ours, "", "<missing>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string leftover = alias_file() + c.leftover;
        if (c.alias_txt) {
            write_file_bytes(alias_file(), ours);
            struct timespec time[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, alias_file().c_str(), time, 0), 0);
        }
        write_file_bytes(leftover, c.leftover_bytes);
        struct timespec time[2] = {{0, UTIME_OMIT}, {c.leftover_time, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), time, 0), 0);
        int holder = -1;
        if (c.held) {
            holder = open(leftover.c_str(), O_RDONLY);
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }
        start();
        EXPECT_EQ(table(), c.table);
        EXPECT_EQ(registered(), table());
        EXPECT_EQ(read_file_bytes(alias_file()), c.alias_txt_after);
        EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), c.unread_after);
        EXPECT_EQ(read_file_bytes(leftover), c.leftover_after);
        std::vector<std::string> told = take_told();
        EXPECT_EQ(told.size(), c.told);
        if (!told.empty() && c.unread_after != "<missing>") {
            EXPECT_TRUE(mentions(told[0], alias_file() + ".unread")) << "the name made: " << told[0];
        }
        stop();
        start();
        EXPECT_EQ(table(), c.table) << "the next start reads the same";
        EXPECT_TRUE(take_told().empty()) << "and tells nothing more";
        stop();
        if (holder >= 0) {
            close(holder);
        }
        for (const std::string& name : {alias_file(), alias_file() + ".unread", leftover}) {
            std::remove(name.c_str());
        }
    }
}

TEST_F(alias_file_warnings_test, a_file_that_cannot_be_read_at_start_is_told_then_named_when_kept_aside) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    // Unread at start, and still at the change's catching up.
    install_file_faults({{"read", 1}, {"read", 2}});
    start();
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file())) << warnings[0];
    EXPECT_TRUE(mentions(warnings[0], "injected fault: read")) << "the reason: " << warnings[0];
    EXPECT_FALSE(mentions(warnings[0], ".unread")) << "no name is promised before it is made: " << warnings[0];
    write_file_bytes(alias_file() + ".unread", "someone else's");
    done(add_new_alias("/b", "2"));
    warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file() + ".unread.2")) << "the name made: " << warnings[0];
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2"), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "someone else's");
}

// Kept-aside names never run out: past alias.txt.unread.1000 there is .1001.
TEST_F(alias_file_warnings_test, kept_aside_names_never_run_out) {
    const std::string file = "/a\r\n1\r\n\x1a" "after the end of text";
    write_file_bytes(alias_file() + ".unread", "1");
    for (int n = 2; n <= 1000; ++n) {
        write_file_bytes(alias_file() + ".unread." + std::to_string(n), std::to_string(n));
    }
    write_file_bytes(alias_file(), file);
    start();
    EXPECT_TRUE(done(add_new_alias("/b", "2")));
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table())) << "saved";
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.1001"), file);
    std::vector<std::string> warnings = take_told();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], alias_file() + ".unread.1001")) << warnings[0];
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.1000"), "1000");
}

// Each save writes a file of its own name, made with exclusive create: a
// file of that name already there is neither written over nor taken.
TEST_F(alias_file_warnings_test, a_save_never_writes_over_a_file_of_its_temporary_name) {
    start();
    const std::string taken = alias_file() + "." + [] {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%lx-%llx", static_cast<unsigned long>(getpid()),
                      static_cast<unsigned long long>(platform_file_ops.process_start_time()));
        return std::string(hex);
    }() + "-1.tmp";
    write_file_bytes(taken, "another writer's");
    EXPECT_TRUE(done(add_new_alias("/brb", "be right back")));
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
    EXPECT_EQ(read_file_bytes(taken), "another writer's");
}

}  // namespace

namespace {

// What must be told stays on the disk until it is told: a record beside
// each kept-aside file, made before the move and cleared once the box that
// names the file was shown. A client killed in between leaves the next start
// a box to show; one killed before its move leaves nothing to tell.
TEST_F(alias_file_warnings_test, a_kept_aside_file_no_box_named_is_told_by_the_next_start) {
    const std::string theirs = "/b\r\nfrom another client\r\n";
    const std::string kept = alias_file() + ".unread";
    const std::string mark = kept + ".untold";
    // Killed between the save's keep-aside and its box: the notice never shown.
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    start();
    write_file_bytes(alias_file(), theirs);
    ASSERT_TRUE(done(add_new_alias("/c", "3")));
    EXPECT_EQ(read_file_bytes(kept), theirs);
    EXPECT_EQ(take_user_notices().size(), 1u) << "posted, and lost with the process";
    EXPECT_NE(read_file_bytes(mark), "<missing>") << "the record is on the disk until the box is shown";
    stop();
    start();
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u) << "the next start tells it";
    EXPECT_NE(told[0].find(kept), std::string::npos) << told[0];
    EXPECT_EQ(read_file_bytes(mark), "<missing>") << "cleared once shown";
    EXPECT_EQ(read_file_bytes(kept), theirs) << "the kept file itself stays";
    stop();
    start();
    EXPECT_TRUE(take_told().empty()) << "told once";
    stop();
    // A save shown whole leaves no record.
    write_file_bytes(alias_file(), theirs);
    start();
    write_file_bytes(alias_file(), "/d\r\n4\r\n");
    ASSERT_TRUE(done(add_new_alias("/e", "5")));
    EXPECT_EQ(take_told().size(), 1u);
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread.2.untold"), "<missing>");
    stop();
}

// A box the system could not show (no desktop, no memory) told the user
// nothing: the record stays, and the next start tells the kept file.
TEST_F(alias_file_warnings_test, a_kept_aside_file_whose_box_could_not_be_shown_is_told_by_the_next_start) {
    const std::string theirs = "/b\r\nfrom another client\r\n";
    const std::string kept = alias_file() + ".unread";
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    start();
    write_file_bytes(alias_file(), theirs);
    set_user_notice_presenter([](void*, const user_notice_record&) { return false; });
    {
        notice_scope_record scope;
        ASSERT_TRUE(done(add_new_alias("/c", "3")));
    }
    set_user_notice_presenter(nullptr);
    EXPECT_NE(read_file_bytes(kept + ".untold"), "<missing>") << "not shown, so not told";
    stop();
    start();
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u) << "the next start tells it";
    EXPECT_NE(told[0].find(kept), std::string::npos) << told[0];
    stop();
}

// Who is alive is known from what the system keeps: a live client holds its
// record open, and a start takes over only a record it can claim, whatever
// number the record names: a number alone is reused.
TEST_F(alias_file_warnings_test, a_record_of_a_live_client_or_of_a_move_that_never_came_is_not_told) {
    const struct {
        const char* what;
        std::string kept_bytes;  // "<missing>": no kept file
        unsigned long process;
        bool held;  // its client holds it, as a live client does
        bool told;
        std::string mark_after;  // "": as it was
    } cases[] = {
        {"a client that runs still: its own box will tell", "/x\r\n1\r\n", 0x7ffffff0, true, false, ""},
        {"a dead client whose number a live process has now", "/x\r\n1\r\n", static_cast<unsigned long>(getppid()),
         false, true, "<missing>"},
        {"this process's own number, from a start before", "/x\r\n1\r\n", static_cast<unsigned long>(getpid()),
         false, true, "<missing>"},
        {"killed before its move: nothing was kept", "<missing>", 0x7ffffff0, false, false, "<missing>"},
        {"killed after its move", "/x\r\n1\r\n", 0x7ffffff0, false, true, "<missing>"},
        {"an empty name of another's beside it: left as it is", "", 0x7ffffff0, false, false, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = alias_file() + ".unread";
        const std::string mark = kept + ".untold";
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        if (c.kept_bytes != "<missing>") {
            write_file_bytes(kept, c.kept_bytes);
        }
        const std::string text = kept_record_of("alias.txt.unread", "changed-by-another-program", c.process, 1);
        write_file_bytes(mark, text);
        int holder = -1;
        if (c.held) {
            holder = open(mark.c_str(), O_RDONLY);
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }
        start();
        std::vector<std::string> told = take_told();
        EXPECT_EQ(told.size(), c.told ? 1u : 0u);
        if (c.told && !told.empty()) {
            EXPECT_NE(told[0].find(kept + "\n"), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("alias.txt as another program had changed it, kept by the client of process " +
                                   std::to_string(c.process)),
                      std::string::npos)
                << "why and by which client, as the record says: " << told[0];
            EXPECT_EQ(told[0].find("did not finish"), std::string::npos) << told[0];
        }
        EXPECT_EQ(read_file_bytes(mark), c.mark_after.empty() ? text : c.mark_after);
        EXPECT_EQ(read_file_bytes(kept), c.kept_bytes) << "a kept name is never removed";
        stop();
        if (holder >= 0) {
            close(holder);
        }
        std::remove(mark.c_str());
        std::remove(kept.c_str());
    }
}

}  // namespace

namespace {

// Many records of clients that died give one box, bounded as /listalias
// is: it names a list beside alias.txt that names every kept file, and
// only a record whose file is named where the user can read it is cleared.
TEST_F(alias_file_warnings_test, many_untold_records_give_one_bounded_box_and_a_list_of_every_kept_file) {
    for (size_t count : {size_t{300}, size_t{5000}}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(std::system(("rm -rf '" + directory + "'*").c_str()), 0);
        write_file_bytes(alias_file(), "/a\r\n1\r\n");
        plant_kept_files_with_records(directory, count, "cut-save");
        // Each start tells what one start may, in one box, and leaves the
        // rest to the next: every kept file is named in one of the lists.
        std::string listed;
        size_t starts = 0;
        for (size_t left = count; left > 0; left -= std::min(left, untold_records_per_start)) {
            SCOPED_TRACE(starts);
            start();
            ++starts;
            std::vector<std::string> told = take_told();
            ASSERT_EQ(told.size(), 1u);
            size_t now = std::min(left, untold_records_per_start);
            const std::string list = directory + kept_list_name(starts);
            EXPECT_NE(told[0].find("... and " + std::to_string(now - 9) + " more: every kept file is named in\n" + list),
                      std::string::npos)
                << told[0];
            EXPECT_EQ(told[0].find("more such records are named at the next start") != std::string::npos, left > now)
                << told[0];
            EXPECT_LT(told[0].size(), 12 * (directory.size() + 160)) << "ten files at most, whatever the count";
            listed += read_file_bytes(list);
            stop();
        }
        EXPECT_EQ(starts, (count + untold_records_per_start - 1) / untold_records_per_start);
        for (size_t n = 1; n <= count; ++n) {
            std::string path = directory + kept_file_name(n);
            ASSERT_NE(listed.find("\r\n" + path + "\r\n    part of the aliases"), std::string::npos) << path;
            ASSERT_EQ(read_file_bytes(path + ".untold"), "<missing>") << "cleared: its file is named in a list";
        }
        start();
        EXPECT_TRUE(take_told().empty()) << "told once";
        stop();
    }
}

// When the list cannot be written, the box names what it can and only
// those records are cleared: the next start names the rest.
TEST_F(alias_file_warnings_test, a_record_is_cleared_only_once_its_file_is_named) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    const size_t count = 25;
    plant_kept_files_with_records(directory, count, "changed-in-both");
    // The list is the one file the start makes.
    install_file_faults({{"create", every_call}});
    start();
    set_file_ops(nullptr);
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("... and 16 more, named at the next start"), std::string::npos) << told[0];
    size_t cleared = 0;
    for (size_t n = 1; n <= count; ++n) {
        std::string path = directory + kept_file_name(n);
        bool named = told[0].find(path + "\n") != std::string::npos;
        bool gone = read_file_bytes(path + ".untold") == "<missing>";
        EXPECT_EQ(gone, named) << path;
        cleared += gone;
    }
    EXPECT_EQ(cleared, 9u);
    stop();
    start();
    told = take_told();
    ASSERT_EQ(told.size(), 1u) << "the rest, at the next start";
    EXPECT_NE(told[0].find("every kept file is named in\n" + directory + kept_list_name(1)), std::string::npos)
        << told[0];
    stop();
}

// A record is told by one client: the start that tells it holds it until
// its box has been shown, so that another start cannot claim it meanwhile.
TEST_F(alias_file_warnings_test, a_record_being_told_is_held_until_its_box_is_shown) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    write_file_bytes(alias_file() + ".unread", "kept");
    const std::string mark = alias_file() + ".unread.untold";
    write_file_bytes(mark, kept_record_of("alias.txt.unread", "cut-save", 0x7ffffff0, 1));
    start();
    // Another client's start, before this one's box: it cannot claim it.
    int other = open(mark.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "held by the start that tells it";
    close(other);
    EXPECT_EQ(take_told().size(), 1u);
    EXPECT_EQ(read_file_bytes(mark), "<missing>");
    stop();
}

}  // namespace

namespace {

// A temporary file that a failed save had to keep (alias.txt was missing)
// is held while its client runs: another client's start leaves it alone,
// whatever number its name carries. Once the client is gone, the next
// start puts it in place.
TEST_F(alias_file_warnings_test, a_temporary_file_a_failed_save_keeps_is_held_while_its_client_runs) {
    start();
    std::remove(alias_file().c_str());
    // The move that would put the temporary file in place of the missing
    // alias.txt fails.
    install_file_faults({{"move", every_call}, {"replace", every_call}});
    EXPECT_TRUE(done(add_new_alias("/b", "2")));
    set_file_ops(nullptr);
    take_told();
    std::vector<std::string> names = files_in_directory();
    ASSERT_EQ(names.size(), 1u);
    const std::string kept = directory + names[0];
    auto held_by_another = [&] {
        int fd = open(kept.c_str(), O_RDONLY);
        bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
        close(fd);
        return held;
    };
    EXPECT_TRUE(held_by_another()) << names[0];
    // The client is gone, as a process that ends lets go of what it held.
    release_held_alias_files();
    EXPECT_FALSE(held_by_another());
    clear_aliases();
    start();
    EXPECT_EQ(table(), (alias_list{{"/b", "2"}})) << "put in place by the next start";
    EXPECT_EQ(read_file_bytes(alias_file()), "/b\r\n2\r\n");
}

}  // namespace
