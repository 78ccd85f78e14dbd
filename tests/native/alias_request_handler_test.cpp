// The request handler against a real table: management commands, expansion
// and "/listalias", as the host hands them over.
#include "commands/alias_request_handler.h"

#include <cstring>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_listing.h"
#include "commands/command_records.h"
#include "tests/native/alias_store_fixture.h"

namespace {

class alias_request_handler_test : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        start(&alias_callback);
    }
    // The listings shown since the last call.
    size_t presented() { return take_told(notice_kind::listing).size(); }

    // Sends a line as the host does for a registered command.
    int send(const char* command_name, std::string line) {
        line.resize(std::max<size_t>(line.size(), expansion_copy_limit) + 1);
        buffer = line;
        alias_request_record record{};
        record.command_name = command_name;
        record.text = &buffer[0];
        return alias_callback(nullptr, nullptr, "edit_aliasRequest", &record);
    }
    std::string text() const { return buffer.c_str(); }

    std::string buffer;
};

TEST_F(alias_request_handler_test, management_commands_change_the_table_and_answer_one) {
    EXPECT_EQ(send("/addalias", "/addalias brb be right back"), 1);
    EXPECT_EQ(text(), "/addalias brb be right back") << "the typed line is left alone";
    EXPECT_EQ(send("/brb", "/brb whatever"), 0);
    EXPECT_EQ(text(), "be right back");
    EXPECT_EQ(send("/edalias", "/edalias BRB back soon"), 1);
    EXPECT_EQ(table(), (alias_list{{"/BRB", "back soon"}}));
    EXPECT_EQ(send("/delalias", "/delalias brb confirm"), 1);
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(send("/brb", "/brb"), 1);
    EXPECT_EQ(text(), "/brb");
}

TEST_F(alias_request_handler_test, commands_are_told_by_name_in_any_letter_case) {
    EXPECT_EQ(send("/ADDALIAS", "/ADDALIAS brb x"), 1);
    EXPECT_EQ(send("/EdAlias", "/EdAlias hi there"), 1);
    EXPECT_EQ(table(), (alias_list{{"/brb", "x"}, {"/hi", "there"}}));
    EXPECT_EQ(send("/DELALIAS", "/DELALIAS brb confirm"), 1);
    EXPECT_EQ(table(), (alias_list{{"/hi", "there"}}));
    struct {
        const char* name;
        bool any_case, exact;
    } names[] = {{"/listalias", true, true}, {"/ListAlias", true, false}, {"/ADDALIAS", true, false},
                 {"/edalias", true, true},   {"/delalias ", false, false}, {"listalias", false, false},
                 {"/listaliases", false, false}, {nullptr, false, false}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.name ? name.name : "(null)");
        EXPECT_EQ(is_command_name(name.name), name.any_case);
        EXPECT_EQ(is_exact_command_name(name.name), name.exact);
    }
}

TEST_F(alias_request_handler_test, no_alias_is_made_of_a_command_name_in_any_letter_case) {
    for (const char* line : {"/addalias ListAlias ok list", "/addalias ADDALIAS oops", "/edalias EdAlias x",
                             "/edalias listalias x", "/addalias delalias x"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(send("/addalias", line), 1);
    }
    EXPECT_TRUE(table().empty());
}

TEST_F(alias_request_handler_test, an_alias_of_a_command_name_from_the_file_never_takes_its_place) {
    add_alias("/ListAlias", "ok list");
    add_alias("/AddAlias", "oops");
    EXPECT_EQ(send("/ListAlias", "/ListAlias"), 1);
    EXPECT_EQ(text(), "/ListAlias");
    EXPECT_EQ(presented(), 1u) << "the listing, not the alias";
    EXPECT_EQ(send("/AddAlias", "/AddAlias baz qux"), 1);
    EXPECT_EQ(text(), "/AddAlias baz qux");
    EXPECT_EQ(table(), (alias_list{{"/ListAlias", "ok list"}, {"/AddAlias", "oops"}, {"/baz", "qux"}}));
    EXPECT_EQ(send("/edalias", "/edalias addalias other"), 1) << "nor changed into another one";
    EXPECT_EQ(send("/delalias", "/delalias addalias confirm"), 1) << "the exact name is no alias name";
    EXPECT_EQ(table().size(), 3u);
    EXPECT_EQ(send("/delalias", "/delalias AddAlias confirm"), 1) << "but it can be deleted";
    EXPECT_EQ(table(), (alias_list{{"/ListAlias", "ok list"}, {"/baz", "qux"}}));
}

TEST_F(alias_request_handler_test, an_expansion_too_long_for_the_buffer_is_not_copied) {
    add_alias("/ok", std::string(expansion_copy_limit, 'a').c_str());
    add_alias("/over", std::string(expansion_copy_limit + 1, 'a').c_str());
    EXPECT_EQ(send("/ok", "/ok"), 0);
    EXPECT_EQ(text().size(), expansion_copy_limit);
    EXPECT_EQ(send("/over", "/over typed"), 1);
    EXPECT_EQ(text(), "/over typed");
}

TEST_F(alias_request_handler_test, listalias_asks_the_shell_to_present_the_listing) {
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    EXPECT_EQ(send("/LISTALIAS", "/LISTALIAS and more"), 1);
    EXPECT_EQ(text(), "/LISTALIAS and more");
    EXPECT_EQ(presented(), 2u);
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
}

TEST_F(alias_request_handler_test, the_listing_takes_the_lines_it_is_given) {
    EXPECT_EQ(format_alias_listing(10), "No aliases defined.");
    add_alias("/brb", "be right back");
    add_alias("/hi", "Hello!");
    add_alias("/long", std::string(500, 'x').c_str());
    const std::string more = " more: every alias is on the Aliases page in Preferences.";
    const std::string cut = "/long\t" + std::string(listing_line_limit - 9, 'x') + "...";
    struct {
        size_t room;
        std::string listing;
    } cases[] = {
        {3, "/brb\tbe right back\n/hi\tHello!\n" + cut},
        {100, "/brb\tbe right back\n/hi\tHello!\n" + cut},
        {2, "/brb\tbe right back\n... and 2" + more},
        {1, "... and 3" + more},
        {0, "... and 3" + more},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(format_alias_listing(c.room), c.listing);
    }
    EXPECT_EQ(cut.size(), listing_line_limit);
}

TEST_F(alias_request_handler_test, the_command_records_come_and_go_with_start_and_stop) {
    registry_host.requests.clear();
    register_command_records();
    register_command_records();  // once only
    ASSERT_EQ(registry_host.registered.size(), 4u);
    const char* names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(registry_host.registered[i]->name, names[i]);
        EXPECT_STREQ(registry_host.registered[i]->expansion, "");
        EXPECT_EQ(registry_host.registered[i]->callback, &alias_callback);
    }
    EXPECT_EQ(alias_count(), 0u) << "not in the table";
    unregister_command_records();
    EXPECT_TRUE(registry_host.registered.empty());
    ASSERT_EQ(registry_host.requests.size(), 8u);
    EXPECT_EQ(registry_host.requests[4].name, "/addalias") << "unregistered in the same order";
}

TEST_F(alias_request_handler_test, without_a_table_every_request_answers_one) {
    stop();
    EXPECT_EQ(send("/brb", "/brb"), 1);
    EXPECT_EQ(send("/addalias", "/addalias a b"), 1);
    EXPECT_EQ(send("/edalias", "/edalias a b"), 1);
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    EXPECT_FALSE(alias_table_exists());
}

}  // namespace
