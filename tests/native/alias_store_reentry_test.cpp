// Every change with a host that handles its window messages inside each
// registration: it draws the page there (every row's record is read, so a
// released one fails under the sanitizers) and may carry out a change the
// user asked for meanwhile, which comes back into the store. After each
// change the page's rows, the table, the host's registrations and the file
// agree.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/faulty_file_ops.h"

namespace {

// A page as the real one keeps it: the records of its rows, built from the
// table when the store says the table changed; until then the rows are the
// old ones, each still alive.
struct model_page_record {
    std::vector<const alias_record*> rows;
    bool stale = true;
    int paints = 0;
};

model_page_record model_page;

void page_heard(const alias_table_change_record& change) {
    // What went is still readable here: it is released once this returns.
    for (size_t i = 0; i < change.went_count; ++i) {
        EXPECT_NE(change.went[i]->name, nullptr);
    }
    model_page.stale = true;
}

// Every row's texts read, as a paint of the list does.
void paint_page() {
    if (model_page.stale) {
        model_page.rows.assign(alias_records(), alias_records() + alias_count());
        model_page.stale = false;
    }
    size_t bytes = 0;
    for (const alias_record* row : model_page.rows) {
        bytes += std::string(row->name).size() + std::string(row->expansion).size();
    }
    ++model_page.paints;
    EXPECT_GE(bytes, model_page.rows.size());
}

alias_list page_rows() {
    paint_page();
    alias_list rows;
    for (const alias_record* row : model_page.rows) {
        rows.emplace_back(row->name, row->expansion);
    }
    return rows;
}

// What the user does while the host handles its messages, once.
std::function<void()> meanwhile;

void inside_registration(const char*, const alias_record*) {
    paint_page();
    if (meanwhile) {
        std::function<void()> change = std::move(meanwhile);
        meanwhile = nullptr;
        change();
    }
}

class alias_store_reentry : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        model_page = model_page_record{};
        meanwhile = nullptr;
        watch_alias_table(&page_heard);
        registry_host.inside_registration = &inside_registration;
    }
    void TearDown() override {
        alias_store_test::TearDown();
        watch_alias_table(nullptr);
    }

    void expect_all_agree() {
        EXPECT_EQ(page_rows(), table()) << "the page lists the table";
        EXPECT_EQ(registered(), table()) << "the host holds the table, in its order";
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table())) << "alias.txt holds the table";
    }
};

const alias_record* named(const char* name) {
    return find_alias(name);
}

const std::string four = "/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n/d\r\n4\r\n";

TEST_F(alias_store_reentry, every_change_leaves_page_table_host_and_file_agreeing) {
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> meanwhile;  // a change the user makes inside a registration
        alias_list after;
    } cases[] = {
        {"Remove of two rows", [] {
             const alias_record* rows[] = {named("/b"), named("/d")};
             EXPECT_EQ(take_out_alias_records(rows, 2).went, 2u);
         }, nullptr, {{"/a", "1"}, {"/c", "3"}}},
        {"Add", [] { EXPECT_TRUE(done(add_new_alias("/e", "5"))); }, nullptr,
         {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}}},
        {"Add of a name the table has: a new text", [] { EXPECT_TRUE(done(put_alias("/b", "two"))); }, nullptr,
         {{"/a", "1"}, {"/c", "3"}, {"/d", "4"}, {"/b", "two"}}},
        {"rename", [] { EXPECT_NE(came_record(rename_alias_record(named("/a"), "/z", "1")), nullptr); }, nullptr,
         {{"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/z", "1"}}},
        {"undo of a removal", [] {
             const alias_record* rows[] = {named("/a"), named("/c")};
             EXPECT_EQ(take_out_alias_records(rows, 2).went, 2u);
             EXPECT_EQ(bring_back_aliases({{"/a", "1"}, {"/c", "3"}}).came.size(), 2u);
         }, nullptr, {{"/b", "2"}, {"/d", "4"}, {"/a", "1"}, {"/c", "3"}}},
        {"a command's delete", [] { EXPECT_TRUE(done(remove_named_alias("/c"))); }, nullptr,
         {{"/a", "1"}, {"/b", "2"}, {"/d", "4"}}},
        {"a Remove while the host takes in the Add",
         [] { EXPECT_TRUE(done(add_new_alias("/e", "5"))); },
         [] {
             const alias_record* rows[] = {named("/a"), named("/e")};
             EXPECT_EQ(take_out_alias_records(rows, 2).went, 2u) << "the table holds the Add already";
         },
         {{"/b", "2"}, {"/c", "3"}, {"/d", "4"}}},
        {"an Add while the host lets go of a removed row",
         [] { EXPECT_TRUE(done(remove_named_alias("/a"))); },
         [] { EXPECT_TRUE(done(add_new_alias("/e", "5"))); },
         {{"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}}},
        {"a rename of the record a new text replaces",
         [] { EXPECT_TRUE(done(put_alias("/b", "two"))); },
         [] {
             const alias_record* renamed = came_record(rename_alias_record(named("/b"), "/y", "why"));
             EXPECT_EQ(renamed, named("/y"));
         },
         {{"/a", "1"}, {"/c", "3"}, {"/d", "4"}, {"/y", "why"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), four);
        start();
        expect_all_agree();
        int paints = model_page.paints;
        meanwhile = c.meanwhile;
        c.change();
        EXPECT_EQ(meanwhile, nullptr) << "the host handled its messages";
        EXPECT_GT(model_page.paints, paints) << "the page was drawn inside a registration";
        EXPECT_EQ(table(), c.after);
        expect_all_agree();
        stop();
        EXPECT_TRUE(registered().empty());
        EXPECT_TRUE(page_rows().empty()) << "the page lists no released record after the stop";
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after)) << "the stop leaves the file";
    }
}

// alias.txt held at start, let go later: the next change reads it first,
// with the host drawing the page inside every registration of the new order.
TEST_F(alias_store_reentry, a_merge_after_a_hold_is_one_change_with_the_one_that_follows) {
    write_file_bytes(alias_file(), four);
    install_file_faults({{"read", 1}});
    start();
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(take_told().size(), 1u) << "the start tells once";
    set_file_ops(nullptr);
    meanwhile = [] { EXPECT_TRUE(done(remove_named_alias("/b"))); };
    EXPECT_TRUE(done(add_new_alias("/e", "5")));
    EXPECT_EQ(table(), (alias_list{{"/a", "1"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}}));
    expect_all_agree();
    EXPECT_EQ(read_file_bytes(alias_file() + ".unread"), "<missing>") << "nothing kept aside";
    EXPECT_TRUE(take_told().empty()) << "no box";
}

// A stop from inside a registration (the user closes the client while the
// host takes a record in): the table goes once the change being told is.
TEST_F(alias_store_reentry, a_stop_inside_a_registration_waits_for_the_change_being_told) {
    write_file_bytes(alias_file(), four);
    start();
    meanwhile = [] { clear_aliases(); };
    EXPECT_TRUE(done(add_new_alias("/e", "5")));
    EXPECT_FALSE(alias_table_exists());
    EXPECT_TRUE(registered().empty());
    EXPECT_EQ(read_file_bytes(alias_file()), four + "/e\r\n5\r\n");
}

// While alias.txt stays held after the start, each change reads it again
// with the short waits of the host's thread; only the start may wait long.
TEST_F(alias_store_reentry, only_the_start_waits_long_for_a_held_file) {
    write_file_bytes(alias_file(), four);
    install_file_faults({{"read", every_call}, {"move", every_call}, {"replace", every_call}});
    start();
    EXPECT_TRUE(done(add_new_alias("/e", "5")));
    EXPECT_TRUE(done(remove_named_alias("/e")));
    read_unread_alias_file();
    stop();
    std::vector<uint32_t> asked = read_waits_asked();
    ASSERT_GE(asked.size(), 5u) << "the start, the two changes, the catching up, the stop";
    EXPECT_EQ(asked.front(), start_wait_milliseconds);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](uint32_t ms) { return ms > host_call_wait_milliseconds; }),
              1)
        << "the start's read alone";
    set_file_ops(nullptr);
    EXPECT_EQ(read_file_bytes(alias_file()), four) << "never written over while unread";
}

}  // namespace
