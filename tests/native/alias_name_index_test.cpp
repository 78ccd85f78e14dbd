// The index by name behind find_alias: after every change of the table a
// lookup gives what a walk from the first record gives, the first of
// equal names winning. Each case looks up before its changes too, so that
// the changes meet an index already built.
#include <string>
#include <vector>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "host_api/host_requests.h"
#include "tests/native/alias_store_fixture.h"

namespace {

using alias_name_index_test = alias_store_test;

// One step of a case: a change, or a lookup and the expansion it must find
// (null: none).
struct index_step_record {
    enum { add, remove, replace, find } what;
    const char* name;
    const char* text;  // add: the expansion; replace: the new name; find: the expansion found
    const char* expansion = nullptr;  // replace: the new expansion
};

struct index_case_record {
    const char* what;
    const char* file;
    std::vector<index_step_record> steps;
};

// The steps work on the table itself, as the index meets it: there a name
// may repeat (an older alias file holds it so, or the late read puts the
// file's aliases first). The host hears of each, as from the store.
void append_alias_in_place_of(alias_record* old, const char* name, const char* expansion) {
    alias_record* record = append_in_place_of(old, name, expansion);
    ASSERT_NE(record, nullptr);
    if (old) {
        send_request("editAliasUnregister", old);
        release_taken_aliases(alias_table_in_service(), {old});
    }
    send_request("editAliasRegister", record);
}

bool remove_first_of(const char* name) {
    const alias_record* found = find_alias(name);
    std::vector<alias_record*> taken;
    take_out_records(&found, found ? 1 : 0, taken);
    for (alias_record* record : taken) {
        send_request("editAliasUnregister", record);
    }
    release_taken_aliases(alias_table_in_service(), taken);
    return !taken.empty();
}

// Runs each step and checks every lookup against the walk as well.
void run_steps(const std::vector<index_step_record>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const index_step_record& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.name);
        switch (step.what) {
        case index_step_record::add:
            append_alias_in_place_of(nullptr, step.name, step.text);
            break;
        case index_step_record::remove:
            EXPECT_EQ(remove_first_of(step.name), step.text != nullptr);
            break;
        case index_step_record::replace:
            append_alias_in_place_of(find_alias(step.name), step.text, step.expansion);
            break;
        case index_step_record::find: {
            const alias_record* found = find_alias(step.name);
            EXPECT_EQ(found, find_alias_walking(step.name));
            if (step.text) {
                ASSERT_NE(found, nullptr);
                EXPECT_STREQ(found->expansion, step.text);
            } else {
                EXPECT_EQ(found, nullptr);
            }
            break;
        }
        }
    }
}

constexpr auto add = index_step_record::add;
constexpr auto remove = index_step_record::remove;
constexpr auto replace = index_step_record::replace;
constexpr auto find = index_step_record::find;
const char* const removed = "";  // remove: an alias was taken out

TEST_F(alias_name_index_test, finds_what_the_walk_finds_after_every_change) {
    const index_case_record cases[] = {
        {"an empty table", "",
         {{find, "/a", nullptr}, {find, "", nullptr}, {remove, "/a", nullptr}, {add, "/a", "1"},
          {find, "/A", "1"}, {remove, "/a", removed}, {find, "/a", nullptr}}},
        {"one name in two cases, the first removed", "/brb\r\nfirst\r\n/BRB\r\nsecond\r\n",
         {{find, "/bRb", "first"}, {remove, "/BRB", removed}, {find, "/brb", "second"},
          {remove, "/brb", removed}, {find, "/brb", nullptr}, {remove, "/brb", nullptr}}},
        {"a repeated name added while the index stands", "/a\r\n1\r\n",
         {{find, "/a", "1"}, {add, "/A", "2"}, {add, "/a", "3"}, {find, "/a", "1"},
          {remove, "/a", removed}, {find, "/a", "2"}, {remove, "/a", removed}, {find, "/a", "3"}}},
        {"bytes from 0x80 up are not folded", "/\xc4\r\ncapital\r\n/\xe4\r\nsmall\r\n",
         {{find, "/\xc4", "capital"}, {find, "/\xe4", "small"}, {remove, "/\xc4", removed},
          {find, "/\xc4", nullptr}, {find, "/\xe4", "small"}}},
        {"a replaced alias moves behind an older one of its name", "/a\r\n1\r\n/A\r\n2\r\n",
         {{find, "/a", "1"}, {replace, "/a", "/a", "3"}, {find, "/a", "2"}, {remove, "/a", removed},
          {find, "/a", "3"}}},
        {"a renamed alias is found by its new name only", "/old\r\n1\r\n/other\r\n2\r\n",
         {{find, "/old", "1"}, {replace, "/OLD", "/new", "3"}, {find, "/old", nullptr},
          {find, "/NEW", "3"}, {find, "/other", "2"}}},
        {"replacing a name no alias bears adds it", "",
         {{find, "/a", nullptr}, {replace, "/a", "/a", "1"}, {find, "/a", "1"}}},
        {"the name without its slash is another", "/brb\r\nx\r\nbrb\r\ny\r\n",
         {{find, "/brb", "x"}, {find, "brb", "y"}, {find, "//brb", nullptr}, {find, "/brb ", nullptr}}},
        {"an added name is found in any letter case, only with its slash", "",
         {{find, "/brb", nullptr}, {add, "/brb", "be right back"}, {find, "/BRB", "be right back"}, {find, "/Brb", "be right back"},
          {find, "brb", nullptr}}},
    };
    for (const index_case_record& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), c.file);
        start();
        run_steps(c.steps);
        EXPECT_EQ(find_alias(nullptr), nullptr);
        stop();
    }
}

// Enough names to outgrow the index's first slots and to make its probes
// run into each other, then every other one removed: each name still found,
// each removed one not.
TEST_F(alias_name_index_test, holds_through_growth_and_many_removals) {
    start();
    ASSERT_EQ(find_alias("/n0"), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("/n" + std::to_string(i));
        ASSERT_TRUE(done(add_new_alias(names.back().c_str(), names.back().c_str() + 1)));
    }
    for (size_t i = 0; i < names.size(); i += 2) {
        ASSERT_TRUE(done(remove_named_alias(names[i].c_str())));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const alias_record* found = find_alias(names[i].c_str());
        EXPECT_EQ(found, find_alias_walking(names[i].c_str()));
        if (i % 2 == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->expansion, names[i].c_str() + 1);
        }
    }
}

// A start's names are hashed as they are read, and the index's first build
// takes those hashes: more than one block of hashes, names that differ only
// in letter case (the first wins), and aliases too long for the start's
// chunks in between. Each is registered once, in the file's order, and the
// index finds what the walk finds.
TEST_F(alias_name_index_test, a_large_start_is_registered_in_order_and_found) {
    std::string file;
    std::vector<std::string> names;
    const std::string long_expansion(20000, 'x');
    for (int i = 0; i < 40000; ++i) {
        names.push_back((i % 2 ? "/N" : "/n") + std::to_string(i / 2));
        file += names.back() + "\r\n" + (i % 9999 == 0 ? long_expansion : std::to_string(i)) + "\r\n";
    }
    write_file_bytes(alias_file(), file);
    start();
    ASSERT_EQ(alias_count(), names.size());
    alias_list listed = table();
    EXPECT_EQ(registered(), listed);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(listed[i].first, names[i]);
    }
    for (size_t i = 0; i < names.size(); i += 997) {
        SCOPED_TRACE(names[i]);
        const alias_record* found = find_alias(names[i].c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, find_alias_walking(names[i].c_str()));
        // "/Nk" finds "/nk", read just before it.
        EXPECT_EQ(found, alias_at(i - i % 2));
    }
    EXPECT_EQ(find_alias("/n20000"), nullptr);
}

// The index of one start must not outlive its stop: the next start's table
// holds other records.
TEST_F(alias_name_index_test, a_new_start_builds_a_new_index) {
    write_file_bytes(alias_file(), "/a\r\n1\r\n");
    start();
    ASSERT_NE(find_alias("/a"), nullptr);
    stop();
    write_file_bytes(alias_file(), "/b\r\n2\r\n/a\r\n3\r\n");
    start();
    ASSERT_NE(find_alias("/a"), nullptr);
    EXPECT_STREQ(find_alias("/a")->expansion, "3");
    EXPECT_STREQ(find_alias("/b")->expansion, "2");
}

}  // namespace
