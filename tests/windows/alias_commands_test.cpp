// Slash commands as the host sends them: the management commands, the
// expansion of aliases, and "/listalias", through the real DLL.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "commands/alias_request_handler.h"
#include "host/message_box_watcher.h"
#include "tests/windows/plugin_fixture.h"
#include "tests/windows/warning_boxes.h"

namespace {


// Each test begins with the plug-in loaded and started. A test that needs aliases already in the
// file stops it, writes the file and starts it again, since SetUp has run by then.
class alias_commands : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        load_and_start();
    }
};

// Differs from the two answers the steps expect of the plug-in: 0 when the expansion takes the
// place of the line, 1 when nothing is to be sent.
constexpr int not_for_plugin = -1;

// One line typed and everything it should cause. With answer 1 sent is empty; with not_for_plugin
// it is the line itself.
struct step_record {
    std::string line;
    int answer;        // not_for_plugin: the host sends the line as typed
    std::string sent;  // what the host sends
    std::string told;  // the text of the one box the step shows; "" for none
};

// Steps that build on one another from an empty alias file, and the aliases left after the last of
// them. The order in after matters: it is compared with both the table and the file.
struct command_case {
    const char* what;
    std::vector<step_record> steps;
    alias_list after;
};

const std::string needs_name = "/addalias needs a name and a text:\n/addalias NAME TEXT";

// The name is quoted as the user typed it, so a refused "ListAlias" is told as "/ListAlias" and
// not in the command's own spelling.
std::string is_command(const std::string& name) {
    return name + " is a command of the plug-in and cannot be an alias.";
}

// length comes as text because the message groups its digits: "200,000", not 200000.
std::string too_long(const std::string& name, const std::string& length) {
    return name + " was not sent: its text is " + length +
           " bytes long, and a line the client sends holds at most 32,766. Make it shorter on the Aliases page in "
           "Preferences.";
}

// Each step shows one box, titled "Aliases" with the warning icon, or none;
// the answer, what is sent, the table and the file are what each case says.
TEST_F(alias_commands, each_command_does_what_it_says_and_says_why_it_refuses_the_rest) {
    // Far over the 32,766 bytes a sent line may hold, yet fit for the file: adding it succeeds and
    // only sending it is refused.
    const std::string big(200000, 'x');
    // Starts with a space because the refused name goes before it; the message about a text names
    // no alias and stands whole below.
    const std::string unstorable =
        " holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    const std::string text_unstorable =
        "The text holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep.";
    // How a line is split shows in "/addalias   sp    lots of   spaces": the three spaces after
    // the command are skipped, the first of the four after "sp" ends the name, and the other three
    // belong to the text. An edit takes the old entry out and adds the new one last, so a, b with
    // a edited becomes b, a. Hence the cases with a text that cannot be stored: the old alias must
    // still be there after the refusal.
    const command_case cases[] = {
        {"an added alias expands, whatever follows it",
         {{"/addalias hi Hello there", 1, "", ""}, {"/hi and more words", 0, "Hello there", ""},
          {"/HI", 0, "Hello there", ""}},
         {{"/hi", "Hello there"}}},
        {"too few words are told",
         {{"/addalias", 1, "", needs_name}, {"/addalias hi", 1, "", needs_name}, {"/addalias hi ", 1, "", needs_name},
          {"/addalias   ", 1, "", needs_name}, {"/addalias / x", 1, "", needs_name},
          {"/edalias lonely", 1, "", "/edalias needs a name and a text:\n/edalias NAME TEXT"}},
         {}},
        {"spaces after the command are skipped; the text starts after the one space that ends the name",
         {{"/addalias  hi there", 1, "", ""}, {"/addalias   sp    lots of   spaces", 1, "", ""},
          {"/sp", 0, "   lots of   spaces", ""}, {"/", not_for_plugin, "/", ""}},
         {{"/hi", "there"}, {"/sp", "   lots of   spaces"}}},
        {"a name typed with its \"/\" is the same name for all three commands",
         {{"/addalias /slash with slash", 1, "", ""}, {"/slash", 0, "with slash", ""},
          {"/addalias slash again", 1, "", "/slash already exists. To give it a new text:\n/edalias slash TEXT"},
          {"/edalias /slash edited", 1, "", ""}, {"/addalias /keep k", 1, "", ""},
          {"/delalias /slash confirm", 1, "", ""}, {"/slash", not_for_plugin, "/slash", ""}},
         {{"/keep", "k"}}},
        {"a second space before the expansion is kept",
         {{"/addalias hi  x", 1, "", ""}, {"/hi", 0, " x", ""}},
         {{"/hi", " x"}}},
        {"the command names are refused in any letter case",
         {{"/addalias listalias x", 1, "", is_command("/listalias")},
          {"/addalias edalias x", 1, "", is_command("/edalias")},
          {"/addalias addalias x", 1, "", is_command("/addalias")},
          {"/addalias delalias x", 1, "", is_command("/delalias")},
          {"/addalias ListAlias ok list", 1, "", is_command("/ListAlias")},
          {"/addalias ADDALIAS x", 1, "", is_command("/ADDALIAS")},
          {"/edalias EdAlias x", 1, "", is_command("/EdAlias")},
          {"/edalias DELALIAS x", 1, "", is_command("/DELALIAS")},
          {"/delalias listalias confirm", 1, "",
           "Nothing was deleted: /listalias is a command of the plug-in. An alias of that name is removed on the "
           "Aliases page in Preferences."}},
         {}},
        {"the commands are taken in any letter case",
         {{"/AddAlias hi there", 1, "", ""}, {"/EDALIAS hi you", 1, "", ""}, {"/hi", 0, "you", ""},
          {"/DelAlias hi confirm", 1, "", ""}, {"/hi", not_for_plugin, "/hi", ""}},
         {}},
        {"an existing name in another case is not added again",
         {{"/addalias brb 1", 1, "", ""},
          {"/addalias BRB something else", 1, "", "/brb already exists. To give it a new text:\n/edalias brb TEXT"},
          {"/brb", 0, "1", ""}},
         {{"/brb", "1"}}},
        {"delete needs exactly confirm",
         {{"/addalias brb 1", 1, "", ""},
          {"/delalias brb Confirm", 1, "", "Nothing was deleted: type\n/delalias brb confirm"},
          {"/delalias brb confirm please", 1, "", "Nothing was deleted: type\n/delalias brb confirm"},
          {"/delalias brb confirm ", 1, "", "Nothing was deleted: type\n/delalias brb confirm"},
          {"/delalias brb", 1, "", "Nothing was deleted: type\n/delalias brb confirm"},
          {"/delalias", 1, "", "/delalias needs a name and the word confirm:\n/delalias NAME confirm"}},
         {{"/brb", "1"}}},
        {"delete removes the alias; the line then goes out as typed",
         {{"/addalias brb 1", 1, "", ""}, {"/delalias BRB confirm", 1, "", ""}, {"/brb", not_for_plugin, "/brb", ""}},
         {}},
        {"delete of an unknown name is told",
         {{"/addalias a 1", 1, "", ""}, {"/delalias nope confirm", 1, "", "No alias is named /nope"}},
         {{"/a", "1"}}},
        {"edit replaces and moves the alias to the end",
         {{"/addalias a 1", 1, "", ""}, {"/addalias b 2", 1, "", ""}, {"/edalias a 3", 1, "", ""}, {"/a", 0, "3", ""}},
         {{"/b", "2"}, {"/a", "3"}}},
        {"edit of an unknown name adds it",
         {{"/edalias n 1", 1, "", ""}},
         {{"/n", "1"}}},
        {"edit takes the letter case typed",
         {{"/addalias brb 1", 1, "", ""}, {"/edalias BRB 2", 1, "", ""}},
         {{"/BRB", "2"}}},
        {"edit never removes what it could not add again",
         {{"/addalias a 1", 1, "", ""}, {"/edalias a 2\x1a", 1, "", text_unstorable},
          {"/edalias a 2\n3", 1, "", text_unstorable}},
         {{"/a", "1"}}},
        {"bytes the file cannot give back are refused",
         {{"/addalias a\x1a b", 1, "", "/a\x1a" + unstorable}, {"/addalias a b\x1a", 1, "", text_unstorable},
          {"/addalias a b\r", 1, "", text_unstorable}, {"/addalias a b\nc", 1, "", text_unstorable}},
         {}},
        {"tabs and bytes from 0x80 up are ordinary bytes",
         {{"/addalias a\tb c", 1, "", ""}, {"/addalias \xc4 \xe4\x01", 1, "", ""}, {"/\xc4", 0, "\xe4\x01", ""},
          {"/\xe4", not_for_plugin, "/\xe4", ""}},
         {{"/a\tb", "c"}, {"/\xc4", "\xe4\x01"}}},
        {"an expansion too long to send is told and kept",
         {{"/addalias big " + big, 1, "", ""}, {"/big", 1, "", too_long("/big", "200,000")}},
         {{"/big", big}}},
    };
    // One watcher serves all cases. The comparison below wants exactly the boxes of the current
    // step, so they are collected after every step, even when none is expected.
    message_box_watcher watcher;
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const step_record& step : c.steps) {
            // Cut to 40 bytes because one line carries the 200,000 bytes of big, which would flood
            // a failure message.
            SCOPED_TRACE(step.line.substr(0, 40));
            sent_line_record result = send_line(step.line);
            // A line the host keeps to itself has no answer from the plug-in to compare, so only
            // its routing is checked here; what was sent is checked either way.
            if (step.answer == not_for_plugin) {
                EXPECT_FALSE(result.to_plugin);
            } else {
                EXPECT_TRUE(result.to_plugin);
                EXPECT_EQ(result.answer, step.answer);
            }
            EXPECT_EQ(result.sent, step.sent);
            // An empty told stands for an empty list, not for a box with an empty text, so an
            // unexpected box fails the step.
            EXPECT_EQ(warning_boxes(watcher), step.told.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{step.told});
        }
        // The table and the file are compared with the same list, so a change that reached only
        // one of them fails, as does a different order.
        EXPECT_EQ(registered_aliases(), c.after);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.after));
        // The faults are read after the stop, so that those noted while the plug-in shuts down
        // count too. The file is emptied while the plug-in is unloaded, and the next start then
        // reads no aliases from the case before.
        stop_and_unload();
        EXPECT_TRUE(stand_in_host.faults.empty());
        write_file_bytes(alias_file(), "");
        load_and_start();
    }
}

// The host's line buffer at its smallest, 32,767 bytes, ends where the
// memory ends: the copy writes at most that many bytes, its NUL included.
TEST_F(alias_commands, an_expansion_fills_a_buffer_that_ends_at_a_no_access_page_and_never_passes_it) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    const size_t buffer_size = 32767;
    // Rounds up to whole pages, since protection is set by the page. With pages of 4,096 bytes,
    // (32,767 + 4,095) / 4,096 is 8, which gives 32,768 bytes; one more page is reserved behind
    // them.
    const size_t room = (buffer_size + page - 1) / page * page;
    char* memory = static_cast<char*>(VirtualAlloc(nullptr, room + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);
    DWORD old_protection;
    // Any access from memory + room on now faults, so a write even one byte too long stops the
    // test at once instead of passing unseen. VirtualProtect fails without a place for the old
    // protection, though it is not used again.
    ASSERT_TRUE(VirtualProtect(memory + room, page, PAGE_NOACCESS, &old_protection));
    // Set back from the guard page, not put at the start of the block: with room at 32,768 the
    // buffer begins at memory + 1, and its last byte is the last one that may be touched.
    char* buffer = memory + room - buffer_size;

    // The two texts lie on either side of the limit: 32,766 bytes and the NUL fill the 32,767
    // exactly, while 32,767 bytes and the NUL need one more than there is.
    send_line("/addalias longest " + std::string(buffer_size - 1, 'a'));
    send_line("/addalias over " + std::string(buffer_size, 'b'));
    struct {
        const char* name;
        int answer;
        std::string text_after;
        std::string told;
    } cases[] = {
        {"/longest", 0, std::string(buffer_size - 1, 'a'), ""},
        {"/over", 1, "/over typed", too_long("/over", "32,767")},
    };
    message_box_watcher watcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, as the one before may have left its expansion here. The
        // added " typed" shows whether the plug-in touched the buffer: a refused line must still
        // read "/over typed".
        std::strcpy(buffer, c.name);
        std::strcat(buffer, " typed");
        alias_request_record record{};
        record.command_name = c.name;
        record.text = buffer;
        // Sent as a direct request and not through send_line, because the test has to choose the
        // buffer itself.
        EXPECT_EQ(send_alias_request("edit_aliasRequest", &record), c.answer);
        // Reading up to the NUL is a check as well: if it were missing after the longest text,
        // this would run into the guard page.
        EXPECT_EQ(std::string(buffer), c.text_after);
        EXPECT_EQ(warning_boxes(watcher), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    }
    // MEM_RELEASE takes the address VirtualAlloc returned and a size of 0, and frees the whole
    // block with its guard page; buffer would not do here.
    VirtualFree(memory, 0, MEM_RELEASE);
}

// Under code page 932 (alias_commands_test.code_page_932): the second byte
// of a double-byte character is never folded, so \x83\x41 and \x83\x61 are
// two names, each found, edited and deleted on its own; the listing cuts
// between characters.
bool in_code_page_932() {
    // getenv gives null when the variable is not set, and a std::string must not be made from
    // null, so the pointer is tested first.
    const char* code_page = std::getenv("ALIASES_CODE_PAGE");
    return code_page && std::string(code_page) == "932";
}

TEST_F(alias_commands, double_byte_names_differ_in_their_second_byte_under_code_page_932) {
    if (!in_code_page_932()) {
        GTEST_SKIP() << "runs where the ANSI code page is 932: alias_commands_test.code_page_932";
    }
    // The variable only says which code page the run is meant for. If the process has another one
    // the test fails here, where a skip would hide that the case was not tried.
    ASSERT_EQ(GetACP(), 932u);
    // The second bytes are the codes of "A" and "a", so folding byte by byte would make one name
    // of the two.
    const std::string a = "\x83\x41", di = "\x83\x61";  // two katakana letters
    message_box_watcher watcher;
    // Asks for one name directly and gives "(none)" for any answer but 0. The buffer first holds
    // the name, so an answer of 0 without a copied text would show up as the name itself. Its 64
    // bytes are enough for the short texts of the steps.
    auto expansion_of = [](const std::string& name) {
        char buffer[64] = {};
        std::strcpy(buffer, name.c_str());
        alias_request_record record{};
        record.command_name = name.c_str();
        record.text = buffer;
        return send_alias_request("edit_aliasRequest", &record) == 0 ? std::string(buffer) : std::string("(none)");
    };
    // Each after is the whole table once its line has run. Editing the second name leaves it last,
    // so the order stays; editing the first moves it behind the other.
    struct {
        std::string line;
        alias_list after;
    } steps[] = {
        {"/addalias " + a + " first", {{"/" + a, "first"}}},
        {"/addalias " + di + " second", {{"/" + a, "first"}, {"/" + di, "second"}}},
        {"/edalias " + di + " edited", {{"/" + a, "first"}, {"/" + di, "edited"}}},
        {"/edalias " + a + " again", {{"/" + di, "edited"}, {"/" + a, "again"}}},
        {"/delalias " + a + " confirm", {{"/" + di, "edited"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(send_line(step.line).answer, 1);
        EXPECT_EQ(warning_boxes(watcher), std::vector<std::string>{});
        EXPECT_EQ(registered_aliases(), step.after);
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(step.after));
        // Both names are looked up after every step, so an edit or a delete that hit the wrong one
        // of the pair is seen at once.
        for (const auto& alias : step.after) {
            EXPECT_EQ(expansion_of(alias.first), alias.second);
        }
    }
    // The other name is still in the table here, so this also shows that a deleted name does not
    // find its near twin.
    EXPECT_EQ(expansion_of("/" + a), "(none)");

    // A line longer than 100 bytes is listed as at most 97 bytes and "...". "/cut", the tab and
    // the 91 letters make 96, so the next character would take bytes 97 and 98. It is left out
    // whole, and the line ends after 96 bytes and the dots.
    std::string cut_text = std::string(91, 'x') + a + a + a;  // byte 97 is inside a character
    send_line("/addalias cut " + cut_text);
    send_line("/listalias");
    std::vector<seen_message_box_record> boxes = watcher.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "/" + di + "\tedited\n/cut\t" + std::string(91, 'x') + "...");
}

// Under code page 932 the host finds the command typed as the plug-in finds
// its aliases: \x81A and \x81a (a comma and a double bar) are two commands,
// and each line sends its own.
TEST_F(alias_commands, the_host_finds_a_double_byte_command_by_its_second_byte_as_it_is_under_code_page_932) {
    if (!in_code_page_932()) {
        GTEST_SKIP() << "runs where the ANSI code page is 932: alias_commands_test.code_page_932";
    }
    ASSERT_EQ(GetACP(), 932u);
    message_box_watcher watcher;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x81A"
    // would be read as one escape, not as the byte 0x81 and the letter A. The same holds for the
    // lower-case "a".
    EXPECT_EQ(send_line("/addalias \x81" "A comma").answer, 1);
    EXPECT_EQ(send_line("/addalias \x81" "a bars").answer, 1);
    EXPECT_EQ(warning_boxes(watcher), std::vector<std::string>{});
    // These lines go through send_line, so the host's own search for the command is tried as well
    // as the plug-in's; a direct request would pass the host by.
    EXPECT_EQ(send_line("/\x81" "a").sent, "bars");
    EXPECT_EQ(send_line("/\x81" "A").sent, "comma");
    // The X in front makes this another name than either alias, and a search that looked only at
    // the double-byte part would wrongly find one.
    EXPECT_FALSE(send_line("/X\x81" "a").to_plugin) << "no such alias";
    EXPECT_EQ(send_line("/ADDALIAS x\x81" "A text").answer, 1) << "ASCII letters are still folded";
    EXPECT_EQ(send_line("/x\x81" "A").sent, "text");
}

// Under code page 932 a name that ends in a lead byte alone is refused, and
// each box quotes every name whole, its lone byte written out: it takes
// neither the space before "confirm" nor goes missing at the end of the box.
// An alias of such a name from an older alias file is still sent, listed
// and deleted.
TEST_F(alias_commands, a_name_ending_in_half_a_character_is_refused_and_every_box_quotes_it_whole_under_code_page_932) {
    if (!in_code_page_932()) {
        GTEST_SKIP() << "runs where the ANSI code page is 932: alias_commands_test.code_page_932";
    }
    ASSERT_EQ(GetACP(), 932u);
    // The commands refuse to add a name like this, so it can only get into the table from the
    // file, which is written while the plug-in is unloaded.
    stop_and_unload();
    const alias_list old_file = {{"/old\x81", "from an older file"}};
    write_file_bytes(alias_file(), alias_file_of(old_file));
    load_and_start();
    // Starts with a space because the quoted name goes before it, with its lone last byte spelled
    // out as <0x81>.
    const std::string half = " ends in half a character: its last byte begins a double-byte character, and no "
                             "byte follows it. Type the whole character, or leave it out.";
    // Bytes pair up from the left. In \x81\x81\x81 the first two are one character and the third
    // is alone, so only that one is written as <0x81>; x\x81\x81 ends in a whole character and is
    // accepted. Adding old\x81 again is refused for its half character, not because the name
    // exists. Deleting is not refused for it, or the old alias could not be removed.
    const step_record steps[] = {
        {"/old\x81", 0, "from an older file", ""},
        {"/addalias x\x81 text", 1, "", "/x<0x81>" + half},
        {"/edalias x\x81 text", 1, "", "/x<0x81>" + half},
        {"/addalias old\x81 again", 1, "", "/old<0x81>" + half},
        {"/addalias \x81\x81\x81 three", 1, "", "/\x81\x81<0x81>" + half},
        {"/delalias x\x81 keep", 1, "", "Nothing was deleted: type\n/delalias x<0x81> confirm"},
        {"/delalias x\x81 confirm", 1, "", "No alias is named /x<0x81>"},
        {"/listalias", 1, "", ""},  // read below: it is no warning
        {"/addalias x\x81\x81 equals", 1, "", ""},
        {"/delalias old\x81 confirm", 1, "", ""},
        {"/old\x81", not_for_plugin, "/old\x81", ""},
    };
    message_box_watcher watcher;
    for (const step_record& step : steps) {
        SCOPED_TRACE(step.line);
        sent_line_record result = send_line(step.line);
        // Compared as two truth values, so one line covers both routes; the answer has a meaning
        // only on the plug-in's.
        EXPECT_EQ(result.to_plugin, step.answer != not_for_plugin);
        if (result.to_plugin) {
            EXPECT_EQ(result.answer, step.answer);
        }
        EXPECT_EQ(result.sent, step.sent);
        // Takes all boxes, not just the warnings, since the list box of "/listalias" has to be
        // read here too.
        std::vector<seen_message_box_record> boxes = watcher.take();
        if (step.line == "/listalias") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "/old<0x81>\tfrom an older file");
            // The step's told is empty, so going on to the comparison below would fail on the list
            // box that has just been checked.
            continue;
        }
        std::vector<std::string> texts;
        for (const auto& box : boxes) {
            texts.push_back(box.text);
        }
        EXPECT_EQ(texts, step.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.told});
    }
    // None of the refused lines left a trace, and the old alias is gone: only the name that ends
    // in a whole character remains, in the table and in the file.
    const alias_list after = {{"/x\x81\x81", "equals"}};
    EXPECT_EQ(registered_aliases(), after);
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(after));
}

// Calls the plug-in's request function with names and records a well-behaved host would not
// combine. Whatever it does not handle must be answered with 1 and leave the text as it was.
TEST_F(alias_commands, requests_are_told_by_name_not_by_record) {
    send_line("/addalias brb be right back");
    message_box_watcher watcher;  // the refused command lines below say so
    char buffer[64];
    alias_request_record record{};
    record.text = buffer;
    // The request name is matched in any letter case, like the command name. The alias is chosen
    // by command_name and not by the text: with "/nope" the buffer still starts with "/brb", and
    // yet nothing is expanded.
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
        // SCOPED_TRACE must not be handed the null request of one case as a string.
        SCOPED_TRACE(c.request ? c.request : "(null)");
        // The buffer and the record are shared by all cases, and a successful one overwrites the
        // text, so it is set again each time.
        std::strcpy(buffer, "/brb typed");
        record.command_name = c.command_name;
        EXPECT_EQ(send_alias_request(c.request, &record), c.answer);
        EXPECT_STREQ(buffer, c.text_after);
    }
    record.command_name = "/brb";
    // No text at all, first with an alias that exists and then with a command, and last no record:
    // each must be answered with 1 and not read through the null pointer.
    record.text = nullptr;
    EXPECT_EQ(send_alias_request("edit_aliasRequest", &record), 1);
    record.command_name = "/addalias";
    EXPECT_EQ(send_alias_request("edit_aliasRequest", &record), 1);
    EXPECT_EQ(send_alias_request("edit_aliasRequest", nullptr), 1);
    // Only the alias added at the start is left: none of the odd requests added or removed one.
    EXPECT_EQ(registered_aliases().size(), 1u);
}

TEST_F(alias_commands, listalias_shows_the_aliases_in_a_box) {
    message_box_watcher watcher;
    // Run before any alias exists, so the first box holds the text for an empty list; the second
    // call, in capitals, comes after three were added.
    EXPECT_EQ(send_line("/listalias").answer, 1);
    send_line("/addalias brb be right back");
    send_line("/addalias hi Hello!");
    send_line("/addalias long " + std::string(200, 'x'));
    EXPECT_EQ(send_line("/LISTALIAS").answer, 1);
    std::vector<seen_message_box_record> boxes = watcher.take();
    // Exactly two boxes for two calls also shows that the three "/addalias" lines between them
    // succeeded without a warning.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, "Aliases");
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(boxes[0].text, "No aliases defined.");
    // The cut line is 100 bytes long: "/long" and the tab are 6, then come 91 letters and the
    // three dots.
    EXPECT_EQ(boxes[1].text, "/brb\tbe right back\n/hi\tHello!\n/long\t" + std::string(91, 'x') + "...")
        << "long lines are cut";
}

// An alias of a command's name left in alias.txt by an older version: listed
// and removable, never sent in the command's place, whichever of the two the
// host registered first.
TEST_F(alias_commands, an_alias_of_a_command_name_in_the_file_never_takes_its_place) {
    // "/addalias" refuses these names, so they are put into the file while the plug-in is unloaded
    // and read at the next start.
    stop_and_unload();
    // Two names differ from a command only in letter case and one is spelled exactly like it; the
    // two spellings of listalias are kept as separate entries.
    const alias_list file = {{"/ListAlias", "ok list"}, {"/AddAlias", "oops"}, {"/listalias", "my list"}};
    write_file_bytes(alias_file(), alias_file_of(file));
    load_and_start();
    message_box_watcher watcher;
    EXPECT_EQ(send_line("/listalias").answer, 1);
    // Nothing is sent, where the alias of just this spelling would have sent "ok list"; the
    // command runs instead and shows the second of the two boxes.
    EXPECT_EQ(send_line("/ListAlias").sent, "");
    std::vector<seen_message_box_record> boxes = watcher.take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "/ListAlias\tok list\n/AddAlias\toops\n/listalias\tmy list");
    sent_line_record added = send_line("/addalias baz qux");
    EXPECT_TRUE(added.to_plugin);
    EXPECT_EQ(added.answer, 1);
    EXPECT_EQ(added.sent, "") << "not \"oops\"";
    alias_list after = file;
    // Saving after an add keeps the three old entries as they were, with the new one last.
    after.emplace_back("/baz", "qux");
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(after));
    // Here the name is typed in the spelling of the alias, not in the command's own, and the entry
    // is deleted.
    send_line("/delalias AddAlias confirm");
    // Index 1 is "/AddAlias"; "/ListAlias", "/listalias" and "/baz" stay in their order.
    after.erase(after.begin() + 1);
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(after));
    // registered_aliases() leaves out the exact command names.
    EXPECT_EQ(registered_aliases(), (alias_list{{"/ListAlias", "ok list"}, {"/baz", "qux"}}));
    // Three aliases and the plug-in's four commands. The exact "/listalias" alias, missing from
    // the list above, is counted here, so it is still registered beside the command of that name.
    EXPECT_EQ(registered_commands().size(), 3u + 4u);
}

}  // namespace
