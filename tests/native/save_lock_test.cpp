// The save lock and the one retry policy, natively: what the lock does with
// every kind of file of its name (it opens none through a link and deletes
// none it did not make), and which waits the policy asks for within a
// caller's budget.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "aliases/kept_file_record.h"
#include "platform/file_ops.h"
#include "platform/file_wait.h"
#include "tests/native/alias_store_fixture.h"

namespace {

// The waits the policy asks for, one after another, until it gives up.
std::vector<int> waits_asked(uint32_t budget_ms, file_hold_kind kind) {
    // The budget is this call's own, and the count of tries starts at 1, so each list shows the
    // policy from its first try.
    file_wait_budget_record budget = {budget_ms};
    std::vector<int> waits;
    for (unsigned tries = 1;; ++tries) {
        int wait = next_file_wait(budget, kind, tries);
        // Zero is a wait too, a new try at once, so only a negative answer ends the loop and a
        // list can begin with 0.
        if (wait < 0) {
            return waits;
        }
        waits.push_back(wait);
    }
}

// The lists fix both the steps and where they end. For the host's thread 0 + 1 + 10 + 20 + 39 =
// 70, with 39 where the start's list has 40. The start's ten waits for a file opened without
// sharing add up to 1000, but for access denied it gives up after 40, at 71 in all, with budget
// left over.
TEST(file_wait_policy, waits_for_holds_that_end_within_the_caller_s_budget) {
    const struct {
        const char* what;
        uint32_t budget;
        file_hold_kind kind;
        std::vector<int> waits;
    } cases[] = {
        {"no hold: the failure stands", 1000, file_hold_kind::none, {}},
        {"an empty budget: no try more", 0, file_hold_kind::opened_unshared, {}},
        {"the host's thread, a file opened without sharing", host_call_wait_milliseconds,
         file_hold_kind::opened_unshared, {0, 1, 10, 20, 39}},
        {"the host's thread, access denied", host_call_wait_milliseconds, file_hold_kind::in_use, {0, 1, 10, 20, 39}},
        {"the start, a file opened without sharing", start_wait_milliseconds, file_hold_kind::opened_unshared,
         {0, 1, 10, 20, 40, 80, 150, 200, 250, 249}},
        {"the start, access denied: a folder or no rights end no sooner", start_wait_milliseconds,
         file_hold_kind::in_use, {0, 1, 10, 20, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> waits = waits_asked(c.budget, c.kind);
        EXPECT_EQ(waits, c.waits);
        // The lists are plain numbers while the budgets are mostly named constants, so the sum is
        // checked as well: it catches a list that no longer fits a changed constant.
        int total = 0;
        for (int wait : waits) {
            total += wait;
        }
        EXPECT_LE(total, static_cast<int>(c.budget)) << "never more than the caller gave";
    }
}

class save_lock : public alias_store_test {
protected:
    std::string lock_path() const { return alias_file() + ".lock"; }
};

TEST_F(save_lock, the_lock_is_made_new_holds_its_text_and_goes_with_its_holder) {
    file_wait_budget_record waits = host_call_wait_budget();
    void* lock = nullptr;
    ASSERT_EQ(platform_file_ops.lock_file(lock_path().c_str(), waits, &lock), file_lock_outcome::taken);
    EXPECT_EQ(read_file_bytes(lock_path()), lock_file_text);
    // The holder is this same test and cannot let go while it waits, so a budget of zero gets the
    // answer without a pointless delay.
    file_wait_budget_record none = {0};
    void* second = nullptr;
    EXPECT_EQ(platform_file_ops.lock_file(lock_path().c_str(), none, &second), file_lock_outcome::held_by_another);
    // A failed try leaves the pointer null. The cases of the next test rely on this to know
    // whether there is a lock to let go.
    EXPECT_EQ(second, nullptr);
    platform_file_ops.unlock_file(lock);
    EXPECT_EQ(read_file_bytes(lock_path()), "<missing>");
}

// Each kind of file that can bear the lock's name, made before a save.
TEST_F(save_lock, a_file_of_the_lock_s_name_that_is_not_a_lost_lock_is_never_opened_to_write_or_deleted) {
    const std::string users_file = directory + "users-notes.txt";
    const struct {
        const char* what;
        std::function<void()> make;
        file_lock_outcome outcome;
        std::function<void()> check;  // afterwards
    } cases[] = {
        {"a link to a file of the user's", [&] {
             // The ASSERT macros return from the function they stand in, here the lambda alone, so
             // a failed preparation is reported but the case still runs on.
             write_file_bytes(users_file, "my notes");
             ASSERT_EQ(symlink(users_file.c_str(), lock_path().c_str()), 0);
         },
         file_lock_outcome::cannot_be_made,
         [&] {
             EXPECT_EQ(read_file_bytes(users_file), "my notes");
             struct stat st;
             // lstat looks at the link itself, where stat would follow it and describe the user's
             // file.
             EXPECT_TRUE(lstat(lock_path().c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays";
         }},
        {"a link that leads nowhere", [&] { ASSERT_EQ(symlink(users_file.c_str(), lock_path().c_str()), 0); },
         file_lock_outcome::cannot_be_made,
         [&] {
             // This holds only because the clean-up after the case before removed the user's file;
             // here the link is made with no target.
             EXPECT_EQ(read_file_bytes(users_file), "<missing>") << "nothing made through it";
             struct stat st;
             EXPECT_EQ(lstat(lock_path().c_str(), &st), 0) << "the link stays";
         }},
        {"a file another program made", [&] { write_file_bytes(lock_path(), "another program's lock"); },
         file_lock_outcome::cannot_be_made,
         [&] { EXPECT_EQ(read_file_bytes(lock_path()), "another program's lock"); }},
        {"a file with the lock's text and more", [&] { write_file_bytes(lock_path(), std::string(lock_file_text) + "x"); },
         file_lock_outcome::cannot_be_made,
         [&] { EXPECT_EQ(read_file_bytes(lock_path()), std::string(lock_file_text) + "x"); }},
        {"a folder", [&] { ASSERT_EQ(mkdir(lock_path().c_str(), 0777), 0); },
         file_lock_outcome::cannot_be_made,
         [&] {
             struct stat st;
             EXPECT_TRUE(stat(lock_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
         }},
        {"a lost lock: its text alone, nobody holding it", [&] { write_file_bytes(lock_path(), lock_file_text); },
         file_lock_outcome::taken, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        file_wait_budget_record waits = host_call_wait_budget();
        void* lock = nullptr;
        EXPECT_EQ(platform_file_ops.lock_file(lock_path().c_str(), waits, &lock), c.outcome);
        // Only the last case takes the lock. It must be let go before the clean-up, while its file
        // is still there.
        if (lock) {
            platform_file_ops.unlock_file(lock);
        }
        c.check();
        // unlink removes a file or a link but never a link's target, and rmdir removes an empty
        // folder. Calling all three clears whatever the case made, and the calls that do not fit
        // fail without effect, so their answers are ignored.
        unlink(lock_path().c_str());
        rmdir(lock_path().c_str());
        unlink(users_file.c_str());
    }
}

// Through the store: a lock held by another client, under either name,
// fails the save and says so. A file of the first name that no client made
// is passed over: the second lock, which every client takes too, locks.
// With no lock at all to be had (natively there is no lock of the folder
// on the machine), nothing is written: the change waits in the table, told
// once for the run, and is saved once a lock can be made.
TEST_F(save_lock, a_save_is_never_written_without_a_lock_that_every_client_takes) {
    const std::string second_lock = alias_file() + ".lock.2";
    start();
    for (const std::string& held : {lock_path(), second_lock}) {
        SCOPED_TRACE(held);
        int holder = open(held.c_str(), O_RDWR | O_CREAT, 0666);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        ASSERT_TRUE(done(add_new_alias("/held", "1")));
        std::vector<std::string> told = take_told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Another client is saving alias.txt"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(held), std::string::npos) << "names the lock held: " << told[0];
        EXPECT_EQ(read_file_bytes(alias_file()), "") << "not saved under another client's lock";
        close(holder);
        unlink(held.c_str());
        ASSERT_TRUE(done(remove_named_alias("/held")));
        EXPECT_TRUE(take_told().empty()) << "let go, the lock is taken";
    }
    write_file_bytes(lock_path(), "another program's lock");
    ASSERT_TRUE(done(add_new_alias("/a", "1")));
    EXPECT_TRUE(take_told().empty()) << "the second lock locks every client of this version";
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(lock_path()), "another program's lock") << "another program's file is not deleted";
    EXPECT_EQ(read_file_bytes(second_lock), "<missing>") << "the second lock goes with its holder";

    ASSERT_EQ(mkdir(second_lock.c_str(), 0777), 0);
    ASSERT_TRUE(done(add_new_alias("/b", "2")));
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("No save lock could be made"), std::string::npos) << told[0];
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n") << "nothing written without a lock";
    EXPECT_TRUE(file_lags_table());
    ASSERT_TRUE(done(add_new_alias("/c", "3")));
    EXPECT_TRUE(take_told().empty()) << "told once for the run";
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n");
    EXPECT_EQ(read_file_bytes(lock_path()), "another program's lock");
    rmdir(second_lock.c_str());
    ASSERT_TRUE(done(add_new_alias("/d", "4")));
    EXPECT_TRUE(take_told().empty());
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n/d\r\n4\r\n")
        << "every change that waited is saved";
    EXPECT_FALSE(file_lags_table());
    stop();
    unlink(lock_path().c_str());
}

// Another client in the middle of its save, between its keep-aside and
// its replace, holding the save lock: alias.txt is gone, the version it
// kept aside has its record, its whole temporary file waits. The test holds
// that client's locks, as a live client does.
class busy_folder : public save_lock {
protected:
    void SetUp() override {
        save_lock::SetUp();
        write_file_bytes(alias_file() + ".unread", "/brb\r\nbe right back\r\n");
        kept_file_record record;
        record.process = 0x7ffffff0;
        record.start_time = 1;
        write_file_bytes(alias_file() + ".unread.untold", kept_file_record_text("alias.txt.unread", record));
        write_file_bytes(leftover(), "/brb\r\nbe right back\r\n/new\r\nfrom the other client\r\n");
        for (const std::string& path : {lock_path(), lock_path() + ".2"}) {
            write_file_bytes(path, lock_file_text);
            int held = open(path.c_str(), O_RDWR);
            ASSERT_GE(held, 0);
            ASSERT_EQ(flock(held, LOCK_EX), 0);
            locks.push_back(held);
        }
        before = files_in_directory();
    }
    void TearDown() override {
        let_go();
        save_lock::TearDown();
    }
    // 7ffffff0: a process number no process has.
    std::string leftover() const { return alias_file() + ".7ffffff0-1.tmp"; }
    // The other client lets go: it finished, or it ended.
    void let_go() {
        for (int held : locks) {
            close(held);
        }
        locks.clear();
        unlink(lock_path().c_str());
        unlink((lock_path() + ".2").c_str());
    }
    // The notices that contain words, of those told.
    static size_t count_saying(const std::vector<std::string>& told, const std::string& words) {
        return static_cast<size_t>(std::count_if(told.begin(), told.end(), [&](const std::string& text) {
            return text.find(words) != std::string::npos;
        }));
    }

    std::vector<int> locks;
    std::vector<std::string> before;
};

// The start writes, moves and concludes nothing without the lock: it makes
// no alias.txt, lists no alias, and says once that another client is busy.
// Its change waits, told. Once the other client has finished, the next
// change reads its aliases, and the change is saved over them.
TEST_F(busy_folder, a_start_without_the_lock_waits_and_its_aliases_come_when_the_other_client_is_done) {
    start();
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(files_in_directory(), before) << "nothing made, moved or removed";
    std::vector<std::string> told = take_told();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(count_saying(told, "Another client is busy with alias.txt"), 1u) << ::testing::PrintToString(told);
    ASSERT_TRUE(done(add_new_alias("/mine", "1")));
    told = take_told();
    EXPECT_EQ(count_saying(told, "Another client is saving alias.txt"), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(files_in_directory(), before) << "still nothing written without the lock";
    EXPECT_TRUE(file_lags_table());

    // It finishes: its file in place; its box named what it kept aside.
    ASSERT_EQ(rename(leftover().c_str(), alias_file().c_str()), 0);
    unlink((alias_file() + ".unread.untold").c_str());
    let_go();
    ASSERT_TRUE(done(add_new_alias("/two", "2")));
    EXPECT_TRUE(take_told().empty()) << "nothing to tell: its aliases were read";
    EXPECT_EQ(table(), (alias_list{{"/brb", "be right back"}, {"/new", "from the other client"}, {"/mine", "1"},
                                    {"/two", "2"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
    EXPECT_FALSE(file_lags_table());
    stop();
}

// The other client ends without finishing: the first change after it let go
// recovers what it left, as a start does, and tells it.
TEST_F(busy_folder, what_a_client_that_ended_holding_the_lock_left_is_recovered_by_the_next_change) {
    start();
    take_told();
    let_go();
    ASSERT_TRUE(done(add_new_alias("/mine", "1")));
    std::vector<std::string> told = take_told();
    EXPECT_EQ(told.size(), 2u) << "the kept file, and the cut save put in place: " << ::testing::PrintToString(told);
    EXPECT_EQ(count_saying(told, alias_file() + ".unread\n"), 1u) << "the kept file is named";
    EXPECT_EQ(table(), (alias_list{{"/brb", "be right back"}, {"/new", "from the other client"}, {"/mine", "1"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
    EXPECT_EQ(files_in_directory(), (std::vector<std::string>{"alias.txt", "alias.txt.unread"}));
    stop();
}

// The stop while the other client still holds the lock: the recovery file
// holds the session's aliases, and its box says that it holds those only.
TEST_F(busy_folder, the_stop_s_recovery_file_never_claims_the_aliases_it_could_not_read) {
    char folder[] = "/tmp/alias-busy-recovery-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(setenv("TMPDIR", folder, 1), 0);
    start();
    ASSERT_TRUE(done(add_new_alias("/mine", "1")));
    take_told();
    stop();
    std::vector<std::string> told = take_told();
    unsetenv("TMPDIR");
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].find("holds every alias"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("the client's aliases only"), std::string::npos) << told[0];
    const std::string written = "They were written instead to the file\n";
    size_t named = told[0].find(written);
    ASSERT_NE(named, std::string::npos) << told[0];
    named += written.size();
    std::string recovery = told[0].substr(named, told[0].find('\n', named) - named);
    EXPECT_EQ(read_file_bytes(recovery), "/mine\r\n1\r\n");
    std::remove(recovery.c_str());
    rmdir(folder);
    EXPECT_EQ(files_in_directory(), before) << "the stop wrote nothing beside alias.txt either";
}

}  // namespace
