// The request handler against a real table: management commands, expansion
// and "/listalias", as the host hands them over.
#include "commands/alias_request_handler.h"

#include <cstring>

#include "aliases/alias_table.h"
#include "commands/alias_listing.h"
#include "commands/command_records.h"
#include "tests/native/recording_host.h"

namespace {

class alias_request_handler_test : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        start(&alias_callback);
        presented.clear();
        set_alias_listing_presenter([](const char* text) { presented.push_back(text); });
    }
    void TearDown() override {
        set_alias_listing_presenter(nullptr);
        alias_store_test::TearDown();
    }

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
    static std::vector<std::string> presented;
};
std::vector<std::string> alias_request_handler_test::presented;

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

TEST_F(alias_request_handler_test, command_names_are_compared_exactly) {
    EXPECT_EQ(send("/ADDALIAS", "/ADDALIAS brb x"), 1);
    EXPECT_TRUE(table().empty()) << "not the management command";
    EXPECT_TRUE(is_command_name("/listalias"));
    EXPECT_FALSE(is_command_name("/ListAlias"));
    EXPECT_FALSE(is_command_name(nullptr));
}

TEST_F(alias_request_handler_test, an_expansion_too_long_for_the_buffer_is_not_copied) {
    add_alias("ok", std::string(expansion_copy_limit, 'a').c_str());
    add_alias("over", std::string(expansion_copy_limit + 1, 'a').c_str());
    EXPECT_EQ(send("/ok", "/ok"), 0);
    EXPECT_EQ(text().size(), expansion_copy_limit);
    EXPECT_EQ(send("/over", "/over typed"), 1);
    EXPECT_EQ(text(), "/over typed");
}

TEST_F(alias_request_handler_test, listalias_presents_the_table_unless_an_alias_bears_the_name) {
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    add_alias("brb", "be right back");
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    EXPECT_EQ(presented, (std::vector<std::string>{"No aliases defined.", "/brb\tbe right back"}));
    add_alias("listalias", "mine");
    presented.clear();
    EXPECT_EQ(send("/listalias", "/listalias"), 0);
    EXPECT_EQ(text(), "mine");
    EXPECT_TRUE(presented.empty());
}

TEST_F(alias_request_handler_test, a_long_listing_is_cut_to_fit_a_screen) {
    for (size_t i = 0; i < listing_alias_limit + 5; ++i) {
        add_alias(("a" + std::to_string(i)).c_str(), std::string(500, 'x').c_str());
    }
    std::string listing = format_alias_listing();
    size_t lines = std::count(listing.begin(), listing.end(), '\n') + 1;
    EXPECT_EQ(lines, listing_alias_limit + 1);
    EXPECT_NE(listing.find("\n... and 5 more"), std::string::npos);
    EXPECT_EQ(listing.substr(0, listing.find('\n')).size(), listing_line_limit);
}

TEST_F(alias_request_handler_test, the_command_records_come_and_go_with_start_and_stop) {
    recording_host.requests.clear();
    register_command_records();
    register_command_records();  // once only
    ASSERT_EQ(recording_host.registered.size(), 4u);
    const char* names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(recording_host.registered[i]->name, names[i]);
        EXPECT_STREQ(recording_host.registered[i]->expansion, "");
        EXPECT_EQ(recording_host.registered[i]->callback, &alias_callback);
    }
    EXPECT_EQ(alias_count(), 0u) << "not in the table";
    unregister_command_records();
    EXPECT_TRUE(recording_host.registered.empty());
    ASSERT_EQ(recording_host.requests.size(), 8u);
    EXPECT_EQ(recording_host.requests[4].name, "/addalias") << "unregistered in the same order";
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
