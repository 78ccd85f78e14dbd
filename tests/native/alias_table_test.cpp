// The alias table: lookups, adds and removes, and what the host and the
// alias file see of them.
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"

#include <algorithm>

#include "aliases/alias_record.h"
#include "host_api/host_requests.h"
#include "tests/native/alias_store_fixture.h"

namespace {

using alias_table_test = alias_store_test;

// The rows with signs test the edges of the fold: "@" (0x40) and "`" (0x60) lie just below "A" and
// "a", "[" and "{" just above "Z" and "z". A fold that ignores 0x20 in every byte, or is off by
// one at either end, fails here.
TEST(alias_name_equal, folds_ascii_letters_only) {
    struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"/brb", "/brb", true},
        {"/brb", "/BRB", true},
        {"/brb", "/Brb", true},
        {"/brb", "brb", false},  // the "/" takes part
        {"/brb", "/brb ", false},
        {"/", "/", true},
        {"", "", true},
        {"/\xc4", "/\xe4", false},  // capital and small A with diaeresis are two names
        {"/[", "/{", false},        // 0x5B and 0x7B differ by 0x20 but are no letters
        {"/@", "/`", false},
        {nullptr, "/brb", false},
    };
    for (const auto& c : cases) {
        // A std::string cannot be built from null, so a null first name is shown as "(null)"; b is
        // appended untested, so each row needs a non-null b.
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " ~ " + c.b);
        EXPECT_EQ(alias_name_equal(c.a, c.b), c.equal);
    }
}

TEST_F(alias_table_test, add_registers_appends_and_saves_the_name_as_given) {
    start();
    ASSERT_TRUE(done(add_new_alias("/hi", "Hello!")));
    ASSERT_TRUE(done(add_new_alias("/brb", "be right back")));
    ASSERT_TRUE(done(add_new_alias("//x", "slash")));
    EXPECT_EQ(table(), (alias_list{{"/hi", "Hello!"}, {"/brb", "be right back"}, {"//x", "slash"}}));
    EXPECT_EQ(registered(), table());
    EXPECT_EQ(read_file_bytes(alias_file()), "/hi\r\nHello!\r\n/brb\r\nbe right back\r\n//x\r\nslash\r\n");
    const alias_record* record = alias_at(1);
    EXPECT_EQ(record->callback, &test_alias_callback);
    EXPECT_EQ(record->reserved_0, 0u);
    EXPECT_EQ(record->reserved_4, 0u);
    EXPECT_EQ(record->reserved_16, 0u);
    EXPECT_EQ(record->reserved_20, 0u);
}

TEST_F(alias_table_test, add_refuses_what_it_cannot_keep) {
    start();
    const std::string before = read_file_bytes(alias_file());
    struct {
        const char* name;
        const char* expansion;
    } refused[] = {
        {"/a\nb", "x"}, {"/a", "x\ny"},
        {"/a\x1a", "x"},  {"/a", "x\x1a"},  {"/a\r", "x"},  {"/a", "x\r"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(done(add_new_alias(c.name, c.expansion)));
    }
    EXPECT_TRUE(table().empty());
    EXPECT_TRUE(registry_host.requests.empty());
    EXPECT_EQ(read_file_bytes(alias_file()), before);
    EXPECT_TRUE(done(add_new_alias("/", ""))) << "empty strings read back, so they are kept";
    EXPECT_TRUE(done(add_new_alias("/a\rb", "c"))) << "a carriage return inside a line reads back";
    EXPECT_TRUE(done(add_new_alias("/addalias", "x"))) << "the table itself makes no test of names";
}

// An older alias file can hold one name twice, in two letter cases.
TEST_F(alias_table_test, a_repeated_name_is_found_and_removed_oldest_first) {
    write_file_bytes(alias_file(), "/brb\r\nfirst\r\n/BRB\r\nsecond\r\n");
    start();
    EXPECT_FALSE(done(add_new_alias("/Brb", "third"))) << "no new alias takes a name that is there";
    EXPECT_EQ(registered().size(), 2u);
    EXPECT_STREQ(find_alias("/brb")->expansion, "first");
    ASSERT_TRUE(done(remove_named_alias("/Brb")));
    EXPECT_EQ(table(), (alias_list{{"/BRB", "second"}}));
    EXPECT_EQ(registered(), table());
    EXPECT_EQ(read_file_bytes(alias_file()), "/BRB\r\nsecond\r\n");
}

TEST_F(alias_table_test, remove_unregisters_before_release_and_keeps_the_order) {
    start();
    done(add_new_alias("/a", "1"));
    done(add_new_alias("/b", "2"));
    done(add_new_alias("/c", "3"));
    registry_host.requests.clear();
    ASSERT_TRUE(done(remove_named_alias("/b")));
    ASSERT_EQ(registry_host.requests.size(), 1u);
    EXPECT_EQ(registry_host.requests[0].request, "editAliasUnregister");
    EXPECT_EQ(registry_host.requests[0].name, "/b") << "the record was whole when unregistered";
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/c", "3"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/c\r\n3\r\n");
}

TEST_F(alias_table_test, a_remove_that_finds_nothing_leaves_the_file_alone) {
    start();
    write_file_bytes(alias_file(), "edited by hand");
    EXPECT_FALSE(done(remove_named_alias("/nope")));
    done(add_new_alias("/a", "1"));
    write_file_bytes(alias_file(), "edited by hand");
    EXPECT_FALSE(done(remove_named_alias("a"))) << "without its slash the name is another";
    EXPECT_EQ(read_file_bytes(alias_file()), "edited by hand");
}

TEST_F(alias_table_test, clear_unregisters_every_alias_in_order_and_keeps_the_file) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n/b\r\n2\r\n");
    start();
    registry_host.requests.clear();
    stop();
    ASSERT_EQ(registry_host.requests.size(), 2u);
    EXPECT_EQ(registry_host.requests[0].name, "/a");
    EXPECT_EQ(registry_host.requests[1].name, "/b");
    EXPECT_FALSE(alias_table_exists());
    EXPECT_EQ(read_file_bytes(alias_file()), "/a\r\n1\r\n/b\r\n2\r\n");
    start();
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/b", "2"}})) << "stop and start bring them back";
}

// The start's records share chunks, a long one has a block of its own, and
// records added later have theirs: removing, replacing and adding among
// them in any mix leaves every other record whole (the sanitizers poison
// what a removed record held), and the stop releases all of them.
TEST_F(alias_table_test, loaded_records_outlive_the_removal_of_their_neighbours) {
    alias_list expected;
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        std::string name = "/n" + std::to_string(i);
        std::string expansion = i == 1500 ? std::string(20000, 'x') : "expansion " + std::to_string(i);
        expected.push_back({name, expansion});
        file += name + "\r\n" + expansion + "\r\n";
    }
    write_file_bytes(alias_file(), file);
    start();
    ASSERT_EQ(table(), expected);
    alias_list kept;
    for (int i = 0; i < 3000; ++i) {
        const std::string& name = expected[i].first;
        if (i % 30 == 0) {
            ASSERT_TRUE(done(remove_named_alias(name.c_str())));
        } else if (i % 70 == 1) {
            ASSERT_TRUE(done(put_alias(name.c_str(), "replaced")));
        } else {
            kept.push_back(expected[i]);
        }
    }
    for (int i = 0; i < 3000; ++i) {
        if (i % 30 != 0 && i % 70 == 1) {
            kept.push_back({expected[i].first, "replaced"});
        }
    }
    ASSERT_TRUE(done(add_new_alias("/later", "added after the start")));
    kept.push_back({"/later", "added after the start"});
    EXPECT_EQ(table(), kept);
    EXPECT_EQ(registered(), kept);
    stop();
    EXPECT_TRUE(registered().empty());
    start();
    EXPECT_EQ(table(), kept) << "the file holds what the table held";
}

TEST_F(alias_table_test, without_a_table_nothing_happens) {
    EXPECT_FALSE(alias_table_exists());
    EXPECT_EQ(find_alias("/a"), nullptr);
    EXPECT_FALSE(done(add_new_alias("/a", "1")));
    EXPECT_FALSE(done(remove_named_alias("/a")));
    EXPECT_EQ(alias_count(), 0u);
    EXPECT_EQ(alias_at(0), nullptr);
    clear_aliases();
    EXPECT_TRUE(registry_host.requests.empty());
}

TEST_F(alias_table_test, without_a_host_the_table_still_works) {
    host_callback = nullptr;
    start();
    EXPECT_TRUE(done(add_new_alias("/a", "1")));
    EXPECT_TRUE(done(remove_named_alias("/a")));
    EXPECT_TRUE(registry_host.requests.empty());
}

// What a watcher of the table heard, one line for each change: "+NAME" for
// each record that came, "-NAME" for each that went ("-OLD>NEW" for one
// whose place another took), each name read then (a released record would
// fail under the sanitizers), with "(host)" where the host's registrations
// disagree: a record that came and is not registered, or went and still is.
std::vector<std::string> heard;

// Compares addresses, not names, so two records with equal names are told apart and no record is
// read.
bool host_holds(const alias_record* record) {
    return std::find(registry_host.registered.begin(), registry_host.registered.end(), record) !=
           registry_host.registered.end();
}

// What came is put before what went. Replacing "/BRB" by "/loud" gives the one line "+/loud
// -/BRB>/loud", where successors pairs the two by the index in went. Both successors and a single
// entry of it may be null, so both are tested.
void hear(const alias_table_change_record& change) {
    std::string line;
    for (size_t i = 0; i < change.came_count; ++i) {
        line += (line.empty() ? "+" : " +") + std::string(change.came[i]->name) +
                (host_holds(change.came[i]) ? "" : "(host)");
    }
    for (size_t i = 0; i < change.went_count; ++i) {
        line += (line.empty() ? "-" : " -") + std::string(change.went[i]->name) +
                (change.successors && change.successors[i] ? ">" + std::string(change.successors[i]->name) : "") +
                (host_holds(change.went[i]) ? "(host)" : "");
    }
    heard.push_back(line);
}

// The watcher is dropped before the base TearDown, so the clearing done there is not heard; a test
// that wants to hear it calls stop itself. heard outlives a test, so SetUp empties it.
class watched_table_test : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        heard.clear();
        watch_alias_table(&hear);
    }
    void TearDown() override {
        watch_alias_table(nullptr);
        alias_store_test::TearDown();
    }
};

// Records given by identity: of two names that differ only in letter case,
// the one given goes, and the watcher hears of each change once, after the
// host, before what went is released.
TEST_F(watched_table_test, given_records_are_taken_out_by_identity_and_heard_of_first) {
    write_file_bytes(alias_file(), alias_file_of({{"/brb", "be right back"}, {"/BRB", "BE RIGHT BACK"},
                                                  {"/hi", "hello"}, {"/ty", "thanks"}}));
    start();
    heard.clear();
    const alias_record* loud = alias_at(1);
    const alias_record* renamed = came_record(rename_alias_record(loud, "/loud", "BE RIGHT BACK"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed, alias_at(3));
    EXPECT_EQ(heard, (std::vector<std::string>{"+/loud -/BRB>/loud"}));
    EXPECT_EQ(came_record(rename_alias_record(loud, "/x", "gone")), nullptr) << "a record the table no longer holds";
    EXPECT_EQ(find_alias("/brb")->expansion, std::string("be right back"));

    heard.clear();
    const alias_record* leaving[] = {alias_at(2), alias_at(0), renamed};
    EXPECT_EQ(take_out_alias_records(leaving, 3).went, 3u);
    EXPECT_EQ(heard, (std::vector<std::string>{"-/brb -/ty -/loud"})) << "in table order, in one change";
    EXPECT_EQ(table(), (alias_list{{"/hi", "hello"}}));
    EXPECT_EQ(registered(), table());
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
    EXPECT_EQ(find_alias("/ty"), nullptr) << "the index by name knows they went";
    EXPECT_NE(find_alias("/HI"), nullptr);

    heard.clear();
    EXPECT_EQ(bring_back_aliases({{"/brb", "back"}, {"/bad", "x\x1a"}, {"/omw", "on my way"}}).came.size(), 2u);
    EXPECT_EQ(table(), (alias_list{{"/hi", "hello"}, {"/brb", "back"}, {"/omw", "on my way"}}));
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
    EXPECT_EQ(heard, (std::vector<std::string>{"+/brb +/omw"}));

    // A name the table has (in any letter case, unstorable or not) stays
    // out, and is told; the others come, and the index finds them.
    heard.clear();
    alias_change_outcome_record back =
        bring_back_aliases({{"/OMW", "again"}, {"/new", "new"}, {"/hi", "x\n"}, {"/new", "twice"}});
    EXPECT_EQ(back.taken_names, (std::vector<std::string>{"/OMW", "/hi", "/new"}));
    EXPECT_EQ(back.came.size(), 1u);
    EXPECT_EQ(table(), (alias_list{{"/hi", "hello"}, {"/brb", "back"}, {"/omw", "on my way"}, {"/new", "new"}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"+/new"}));
    EXPECT_EQ(find_alias("/NEW"), alias_at(3));

    heard.clear();
    stop();
    EXPECT_EQ(heard, (std::vector<std::string>{"-/hi -/brb -/omw -/new"}));
}

}  // namespace
