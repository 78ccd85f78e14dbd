// Slash commands as the host sends them: the management commands, the
// expansion of aliases, and "/listalias", through the real DLL.
#include <cstring>

#include "commands/alias_request_handler.h"
#include "host/message_box_watcher.h"
#include "tests/windows/plugin_fixture.h"

namespace {


class alias_commands : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        load_and_start();
    }
};

constexpr int not_for_plugin = -1;

struct step_record {
    std::string line;
    int answer;        // not_for_plugin: the host sends the line as typed
    std::string sent;  // what the host sends
};

struct command_case {
    const char* what;
    std::vector<step_record> steps;
    alias_list after;
};

TEST_F(alias_commands, each_command_does_what_it_says_and_refuses_the_rest) {
    const std::string big(200000, 'x');
    const command_case cases[] = {
        {"an added alias expands, whatever follows it",
         {{"/addalias hi Hello there", 1, ""}, {"/hi and more words", 0, "Hello there"}, {"/HI", 0, "Hello there"}},
         {{"/hi", "Hello there"}}},
        {"too few words change nothing",
         {{"/addalias", 1, ""}, {"/addalias hi", 1, ""}, {"/addalias hi ", 1, ""}},
         {}},
        {"two spaces after the command give the name \"/\"",
         {{"/addalias  hi there", 1, ""}, {"/ x", 0, "hi there"}},
         {{"/", "hi there"}}},
        {"a second space before the expansion is kept",
         {{"/addalias hi  x", 1, ""}, {"/hi", 0, " x"}},
         {{"/hi", " x"}}},
        {"the command names are refused in any letter case",
         {{"/addalias listalias x", 1, ""}, {"/addalias edalias x", 1, ""}, {"/addalias addalias x", 1, ""},
          {"/addalias delalias x", 1, ""}, {"/addalias ListAlias ok list", 1, ""}, {"/addalias ADDALIAS x", 1, ""},
          {"/edalias EdAlias x", 1, ""}, {"/edalias DELALIAS x", 1, ""}},
         {}},
        {"the commands are taken in any letter case",
         {{"/AddAlias hi there", 1, ""}, {"/EDALIAS hi you", 1, ""}, {"/hi", 0, "you"},
          {"/DelAlias hi confirm", 1, ""}, {"/hi", not_for_plugin, "/hi"}},
         {}},
        {"an existing name in another case is not added again",
         {{"/addalias brb 1", 1, ""}, {"/addalias BRB 2", 1, ""}, {"/brb", 0, "1"}},
         {{"/brb", "1"}}},
        {"delete needs exactly confirm",
         {{"/addalias brb 1", 1, ""}, {"/delalias brb Confirm", 1, ""}, {"/delalias brb confirm x", 1, ""},
          {"/delalias brb confirm ", 1, ""}, {"/delalias brb", 1, ""}},
         {{"/brb", "1"}}},
        {"delete removes the alias; the line then goes out as typed",
         {{"/addalias brb 1", 1, ""}, {"/delalias BRB confirm", 1, ""}, {"/brb", not_for_plugin, "/brb"}},
         {}},
        {"delete of an unknown name changes nothing",
         {{"/addalias a 1", 1, ""}, {"/delalias nope confirm", 1, ""}},
         {{"/a", "1"}}},
        {"edit replaces and moves the alias to the end",
         {{"/addalias a 1", 1, ""}, {"/addalias b 2", 1, ""}, {"/edalias a 3", 1, ""}, {"/a", 0, "3"}},
         {{"/b", "2"}, {"/a", "3"}}},
        {"edit of an unknown name adds it",
         {{"/edalias n 1", 1, ""}},
         {{"/n", "1"}}},
        {"edit takes the letter case typed",
         {{"/addalias brb 1", 1, ""}, {"/edalias BRB 2", 1, ""}},
         {{"/BRB", "2"}}},
        {"edit never removes what it could not add again",
         {{"/addalias a 1", 1, ""}, {"/edalias a 2\x1a", 1, ""}, {"/edalias a 2\n3", 1, ""}},
         {{"/a", "1"}}},
        {"bytes the file cannot give back are refused",
         {{"/addalias a\x1a b", 1, ""}, {"/addalias a b\x1a", 1, ""}, {"/addalias a b\r", 1, ""},
          {"/addalias a b\nc", 1, ""}},
         {}},
        {"tabs and bytes from 0x80 up are ordinary bytes",
         {{"/addalias a\tb c", 1, ""}, {"/addalias \xc4 \xe4\x01", 1, ""}, {"/\xc4", 0, "\xe4\x01"},
          {"/\xe4", not_for_plugin, "/\xe4"}},
         {{"/a\tb", "c"}, {"/\xc4", "\xe4\x01"}}},
        {"a line of 200000 bytes is handled; its expansion is too long to send",
         {{"/addalias big " + big, 1, ""}, {"/big", 1, ""}},
         {{"/big", big}}},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const step_record& step : c.steps) {
            SCOPED_TRACE(step.line.substr(0, 40));
            sent_line_record result = send_line(step.line);
            if (step.answer == not_for_plugin) {
                EXPECT_FALSE(result.to_plugin);
            } else {
                EXPECT_TRUE(result.to_plugin);
                EXPECT_EQ(result.answer, step.answer);
            }
            EXPECT_EQ(result.sent, step.sent);
        }
        EXPECT_EQ(registered_aliases(), c.after);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after));
        stop_and_unload();
        EXPECT_TRUE(stand_in_host.faults.empty());
        write_file_bytes(alias_file(), "");
        load_and_start();
    }
}

TEST_F(alias_commands, an_expansion_fills_the_buffer_up_to_the_limit) {
    std::string longest(expansion_copy_limit, 'a');
    send_line("/addalias longest " + longest);
    send_line("/addalias over " + longest + "b");
    EXPECT_EQ(send_line("/longest").sent, longest);
    sent_line_record over = send_line("/over typed");
    EXPECT_EQ(over.answer, 1);
    EXPECT_EQ(over.sent, "");
}

TEST_F(alias_commands, requests_are_told_by_name_not_by_record) {
    send_line("/addalias brb be right back");
    char buffer[64];
    alias_request_record record{};
    record.text = buffer;
    struct {
        const char* request;
        const char* command_name;
        int answer;
        const char* text_after;
    } cases[] = {
        {"edit_aliasRequest", "/brb", 0, "be right back"},
        {"EDIT_ALIASREQUEST", "/BRB", 0, "be right back"},
        {"edit_aliasFree", "/brb", 1, "/brb typed"},
        {"something else", "/brb", 1, "/brb typed"},
        {nullptr, "/brb", 1, "/brb typed"},
        {"edit_aliasRequest", "/ADDALIAS", 1, "/brb typed"},  // the command, refusing a line of one word
        {"edit_aliasRequest", "/nope", 1, "/brb typed"},
        {"edit_aliasRequest", nullptr, 1, "/brb typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request ? c.request : "(null)");
        std::strcpy(buffer, "/brb typed");
        record.command_name = c.command_name;
        EXPECT_EQ(send_alias_request(c.request, &record), c.answer);
        EXPECT_STREQ(buffer, c.text_after);
    }
    record.command_name = "/brb";
    record.text = nullptr;
    EXPECT_EQ(send_alias_request("edit_aliasRequest", &record), 1);
    record.command_name = "/addalias";
    EXPECT_EQ(send_alias_request("edit_aliasRequest", &record), 1);
    EXPECT_EQ(send_alias_request("edit_aliasRequest", nullptr), 1);
    EXPECT_EQ(registered_aliases().size(), 1u);
}

TEST_F(alias_commands, listalias_shows_the_aliases_in_a_box) {
    message_box_watcher watcher;
    EXPECT_EQ(send_line("/listalias").answer, 1);
    send_line("/addalias brb be right back");
    send_line("/addalias hi Hello!");
    send_line("/addalias long " + std::string(200, 'x'));
    EXPECT_EQ(send_line("/LISTALIAS").answer, 1);
    std::vector<seen_message_box_record> boxes = watcher.take();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, "Aliases");
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(boxes[0].text, "No aliases defined.");
    EXPECT_EQ(boxes[1].text, "/brb\tbe right back\n/hi\tHello!\n/long\t" + std::string(91, 'x') + "...")
        << "long lines are cut";
}

// An alias of a command's name left in alias.txt by an older version: listed
// and removable, never sent in the command's place, whichever of the two the
// host registered first.
TEST_F(alias_commands, an_alias_of_a_command_name_in_the_file_never_takes_its_place) {
    stop_and_unload();
    const alias_list file = {{"/ListAlias", "ok list"}, {"/AddAlias", "oops"}, {"/listalias", "my list"}};
    write_file_bytes(alias_file(), alias_file_of(file));
    load_and_start();
    message_box_watcher watcher;
    EXPECT_EQ(send_line("/listalias").answer, 1);
    EXPECT_EQ(send_line("/ListAlias").sent, "");
    std::vector<seen_message_box_record> boxes = watcher.take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "/ListAlias\tok list\n/AddAlias\toops\n/listalias\tmy list");
    sent_line_record added = send_line("/addalias baz qux");
    EXPECT_TRUE(added.to_plugin);
    EXPECT_EQ(added.answer, 1);
    EXPECT_EQ(added.sent, "") << "not \"oops\"";
    alias_list after = file;
    after.emplace_back("/baz", "qux");
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(after));
    send_line("/delalias AddAlias confirm");
    after.erase(after.begin() + 1);
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(after));
    // registered_aliases() leaves out the exact command names.
    EXPECT_EQ(registered_aliases(), (alias_list{{"/ListAlias", "ok list"}, {"/baz", "qux"}}));
    EXPECT_EQ(registered_commands().size(), 3u + 4u);
}

}  // namespace
