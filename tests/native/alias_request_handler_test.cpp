// The request handler against a real table: management commands, expansion
// and "/listalias", as the host hands them over.
#include "commands/alias_request_handler.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_listing.h"
#include "commands/command_records.h"
#include "host_api/host_requests.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/code_page_932.h"

namespace {

// Each test drives alias_callback as the host would: send() puts a typed line into a writable
// buffer and returns the answer, and text() then reads what the handler left there. The answer is
// 0 when an expansion has replaced the line, and 1 when there is nothing to send: a command, an
// unknown name or a refusal.
class alias_request_handler_test : public alias_store_test {
protected:
    void SetUp() override {
        alias_store_test::SetUp();
        // The handler has to be given to start here, because records registered with the host
        // carry this callback and the tests call it directly afterwards.
        start(&alias_callback);
    }
    // The listings shown since the last call.
    size_t presented() { return take_told(notice_kind::listing).size(); }

    // Sends a line as the host does for a registered command.
    int send(const char* command_name, std::string line) {
        // The expansion is written over the typed line, so the buffer must hold the longest copy
        // and its NUL, however short the line is. "/brb" grows from 4 bytes to
        // expansion_copy_limit + 1, and the added bytes are zero, which also ends the typed line.
        line.resize(std::max<size_t>(line.size(), expansion_copy_limit) + 1);
        // The line is kept in a member because the record only points at it, and text() reads it
        // after send() has returned.
        buffer = line;
        alias_request_record record{};
        record.command_name = command_name;
        record.text = &buffer[0];
        // The handler is picked by the request name and takes its input from the record; the two
        // leading arguments are null in these tests.
        return alias_callback(nullptr, nullptr, "edit_aliasRequest", &record);
    }
    // Converting from the C string stops at the first NUL, which drops the zero padding send()
    // added; comparing the buffer itself would fail on its length.
    std::string text() const { return buffer.c_str(); }

    // The line of the latest send(), overwritten by the next one, so text() must be read before
    // another line is sent.
    std::string buffer;
};

TEST_F(alias_request_handler_test, management_commands_change_the_table_and_answer_one) {
    EXPECT_EQ(send("/addalias", "/addalias brb be right back"), 1);
    EXPECT_EQ(text(), "/addalias brb be right back") << "the typed line is left alone";
    // The alias is found by the command name alone, and the expansion replaces the whole line, so
    // "whatever" is not sent.
    EXPECT_EQ(send("/brb", "/brb whatever"), 0);
    EXPECT_EQ(text(), "be right back");
    // Editing finds "/brb" in any letter case but stores the name as typed now, hence "/BRB" in
    // the table below.
    EXPECT_EQ(send("/edalias", "/edalias BRB back soon"), 1);
    EXPECT_EQ(table(), (alias_list{{"/BRB", "back soon"}}));
    EXPECT_EQ(send("/delalias", "/delalias brb confirm"), 1);
    EXPECT_TRUE(table().empty());
    // With the alias gone the answer goes back to 1 and the line stays as typed, which shows that
    // the deletion reached the lookup too.
    EXPECT_EQ(send("/brb", "/brb"), 1);
    EXPECT_EQ(text(), "/brb");
    EXPECT_TRUE(take_told().empty()) << "a command that is done shows nothing";
}

TEST_F(alias_request_handler_test, commands_are_told_by_name_in_any_letter_case) {
    EXPECT_EQ(send("/ADDALIAS", "/ADDALIAS brb x"), 1);
    // No alias is named "/hi" yet: /edalias adds a name it does not find instead of refusing it.
    EXPECT_EQ(send("/EdAlias", "/EdAlias hi there"), 1);
    EXPECT_EQ(table(), (alias_list{{"/brb", "x"}, {"/hi", "there"}}));
    EXPECT_EQ(send("/DELALIAS", "/DELALIAS brb confirm"), 1);
    EXPECT_EQ(table(), (alias_list{{"/hi", "there"}}));
    // The two name checks differ only in letter case: "/ListAlias" passes the first and fails the
    // second. Both want the whole name with its slash, so a trailing space, a missing slash, a
    // longer word and null fail both.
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

// Each refusal is one box saying what was refused, why and what to type;
// the table and the file stay as they were, the answer is 1 and the typed
// line is left alone.
TEST_F(alias_request_handler_test, each_refused_command_tells_why_and_changes_nothing) {
    // The box quotes the alias as the table holds it, so "/addalias BRB x" is answered with "/brb
    // already exists". The suggested command leaves the slash out, as a user would type it. The
    // word "confirm" must match exactly and end the line: another letter case, a further word or
    // even one trailing space deletes nothing.
    struct {
        const char* command;
        const char* line;
        const char* told;
    } cases[] = {
        {"/addalias", "/addalias brb something else", "/brb already exists. To give it a new text:\n/edalias brb TEXT"},
        {"/addalias", "/addalias BRB x", "/brb already exists. To give it a new text:\n/edalias brb TEXT"},
        {"/addalias", "/addalias /brb x", "/brb already exists. To give it a new text:\n/edalias brb TEXT"},
        {"/addalias", "/addalias lonely", "/addalias needs a name and a text:\n/addalias NAME TEXT"},
        {"/addalias", "/addalias lonely ", "/addalias needs a name and a text:\n/addalias NAME TEXT"},
        {"/addalias", "/addalias", "/addalias needs a name and a text:\n/addalias NAME TEXT"},
        {"/addalias", "/addalias   ", "/addalias needs a name and a text:\n/addalias NAME TEXT"},
        {"/addalias", "/addalias / x", "/addalias needs a name and a text:\n/addalias NAME TEXT"},
        {"/edalias", "/edalias brb", "/edalias needs a name and a text:\n/edalias NAME TEXT"},
        {"/addalias", "/addalias ListAlias x", "/ListAlias is a command of the plug-in and cannot be an alias."},
        {"/addalias", "/addalias listalias x", "/listalias is a command of the plug-in and cannot be an alias."},
        {"/addalias", "/addalias ADDALIAS oops", "/ADDALIAS is a command of the plug-in and cannot be an alias."},
        {"/addalias", "/addalias delalias x", "/delalias is a command of the plug-in and cannot be an alias."},
        {"/edalias", "/edalias EdAlias x", "/EdAlias is a command of the plug-in and cannot be an alias."},
        {"/edalias", "/edalias /listalias x", "/listalias is a command of the plug-in and cannot be an alias."},
        {"/edalias", "/edalias listalias x", "/listalias is a command of the plug-in and cannot be an alias."},
        {"/addalias", "/addalias ListAlias ok list", "/ListAlias is a command of the plug-in and cannot be an alias."},
        {"/addalias", "/addalias a\x1a b",
         "/a\x1a holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep."},
        {"/edalias", "/edalias brb b\r",
         "The text holds a line break, the byte 0x1A or a closing carriage return, which alias.txt cannot keep."},
        {"/delalias", "/delalias brb", "Nothing was deleted: type\n/delalias brb confirm"},
        {"/delalias", "/delalias brb Confirm", "Nothing was deleted: type\n/delalias brb confirm"},
        {"/delalias", "/delalias brb confirm please", "Nothing was deleted: type\n/delalias brb confirm"},
        {"/delalias", "/delalias /brb confirm ", "Nothing was deleted: type\n/delalias brb confirm"},
        {"/delalias", "/delalias", "/delalias needs a name and the word confirm:\n/delalias NAME confirm"},
        {"/delalias", "/delalias nope confirm", "No alias is named /nope"},
        {"/delalias", "/delalias listalias confirm",
         "Nothing was deleted: /listalias is a command of the plug-in. An alias of that name is removed on the "
         "Aliases page in Preferences."},
    };
    // A single alias serves all the cases. As none of them may change it, the order of the cases
    // does not matter.
    done(add_new_alias("/brb", "be right back"));
    // Taken after the alias is added, so that the comparison in the loop finds any write a refused
    // command makes.
    const std::string file = read_file_bytes(alias_file());
    // Empties the list of messages, so that the first case is compared with its own box and
    // nothing earlier.
    take_told();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(send(c.command, c.line), 1);
        EXPECT_EQ(text(), c.line);
        // The whole list is compared, so a second box for the same refusal fails as well as a
        // wrong text.
        EXPECT_EQ(take_told(), std::vector<std::string>{c.told});
        EXPECT_EQ(table(), (alias_list{{"/brb", "be right back"}}));
        EXPECT_EQ(read_file_bytes(alias_file()), file);
    }
}

TEST_F(alias_request_handler_test, names_are_taken_as_typed_after_any_spaces_with_or_without_their_slash) {
    // Spaces before the name are skipped, but only one space after it separates it from the text.
    // Four follow "sp", so three stay at the front of the expansion.
    EXPECT_EQ(send("/addalias", "/addalias   sp    lots of   spaces"), 1);
    EXPECT_EQ(send("/addalias", "/addalias /slash with slash"), 1);
    EXPECT_EQ(table(), (alias_list{{"/sp", "   lots of   spaces"}, {"/slash", "with slash"}}));
    // The slash is optional when typed, and no second one is put before it: "/SLASH" finds
    // "/slash" and replaces it under the newly typed letters.
    EXPECT_EQ(send("/edalias", "/edalias  /SLASH new"), 1);
    EXPECT_EQ(table(), (alias_list{{"/sp", "   lots of   spaces"}, {"/SLASH", "new"}}));
    EXPECT_EQ(send("/delalias", "/delalias /sp confirm"), 1);
    EXPECT_EQ(table(), (alias_list{{"/SLASH", "new"}}));
    EXPECT_TRUE(take_told().empty()) << "a command that is done shows nothing";
}

// "/" and "//x" from an older alias file: still sent and deleted by name.
TEST_F(alias_request_handler_test, an_alias_named_slash_or_double_slash_from_the_file_still_works) {
    // These go in through the store because "/addalias / x" is refused for want of a name, while a
    // table read from a file may still hold them.
    done(add_new_alias("/", "slash"));
    done(add_new_alias("//x", "double"));
    EXPECT_EQ(send("/", "/"), 0);
    EXPECT_EQ(text(), "slash");
    EXPECT_EQ(send("//x", "//x"), 0);
    EXPECT_EQ(text(), "double");
    // The name already begins with a slash and is looked up as it stands. Were one slash stripped,
    // this would look for "/x" and find nothing.
    EXPECT_EQ(send("/delalias", "/delalias //x confirm"), 1);
    EXPECT_EQ(table(), (alias_list{{"/", "slash"}}));
    EXPECT_TRUE(take_told().empty());
}

TEST_F(alias_request_handler_test, an_alias_of_a_command_name_from_the_file_never_takes_its_place) {
    // The store accepts a command's name as an alias; the refusal lies in the handler's commands.
    // Adding directly therefore gives the state an older file would leave.
    done(add_new_alias("/ListAlias", "ok list"));
    done(add_new_alias("/AddAlias", "oops"));
    // Commands must be recognised before the table is searched. In the other order this would
    // answer 0 and send "ok list".
    EXPECT_EQ(send("/ListAlias", "/ListAlias"), 1);
    EXPECT_EQ(text(), "/ListAlias");
    EXPECT_EQ(presented(), 1u) << "the listing, not the alias";
    // The same order keeps /AddAlias working as a command: it adds "/baz" although an alias of its
    // own name exists.
    EXPECT_EQ(send("/AddAlias", "/AddAlias baz qux"), 1);
    EXPECT_EQ(text(), "/AddAlias baz qux");
    EXPECT_EQ(table(), (alias_list{{"/ListAlias", "ok list"}, {"/AddAlias", "oops"}, {"/baz", "qux"}}));
    EXPECT_EQ(send("/edalias", "/edalias addalias other"), 1) << "nor changed into another one";
    // Typed in the command's exact letters, the name is refused, even though the stored
    // "/AddAlias" would match it when case is ignored.
    EXPECT_EQ(send("/delalias", "/delalias addalias confirm"), 1) << "the exact name is no alias name";
    EXPECT_EQ(table().size(), 3u);
    // "AddAlias" differs from the command's exact spelling, so it passes as an alias name and the
    // stored record is taken out. This is the way to remove such an alias by command.
    EXPECT_EQ(send("/delalias", "/delalias AddAlias confirm"), 1) << "but it can be deleted";
    EXPECT_EQ(table(), (alias_list{{"/ListAlias", "ok list"}, {"/baz", "qux"}}));
}

// The host's smallest line buffer, 32,767 bytes, ending where the memory
// ends: the copy writes at most that, its NUL included, and says why it
// sends nothing of a longer text.
TEST_F(alias_request_handler_test, the_copy_never_passes_a_buffer_of_32767_bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t buffer_size = 32767;
    // The buffer's size is rounded up to whole pages, and one more page is added as a barrier.
    // With pages of 4,096 bytes, 32,767 becomes 32,768, and 36,864 bytes are mapped.
    const size_t mapped = (buffer_size + page - 1) / page * page + page;
    char* memory = static_cast<char*>(mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    // The last page may be neither read nor written, so a copy running even one byte too far stops
    // the program at once instead of passing unnoticed.
    ASSERT_EQ(mprotect(memory + mapped - page, page, PROT_NONE), 0);
    // Placed so that its last byte lies directly before the barrier: with pages of 4,096 bytes it
    // starts at memory + 1. This local name hides the fixture's buffer, so send() and text()
    // cannot be used in this test.
    char* buffer = memory + mapped - page - buffer_size;

    // The three lengths lie around the limit: 32,766 bytes and the NUL fill the buffer exactly,
    // 32,767 are one too many, and 40,000 are far beyond it.
    done(add_new_alias("/ok", std::string(buffer_size - 1, 'a').c_str()));
    done(add_new_alias("/over", std::string(buffer_size, 'b').c_str()));
    done(add_new_alias("/far", std::string(40000, 'c').c_str()));
    struct {
        const char* name;
        int answer;
        size_t sent;  // bytes of the expansion in the buffer; 0: the line as typed
        const char* told;
    } cases[] = {
        {"/ok", 0, buffer_size - 1, nullptr},
        {"/over", 1, 0,
         "/over was not sent: its text is 32,767 bytes long, and a line the client sends holds at most 32,766. "
         "Make it shorter on the Aliases page in Preferences."},
        {"/far", 1, 0,
         "/far was not sent: its text is 40,000 bytes long, and a line the client sends holds at most 32,766. "
         "Make it shorter on the Aliases page in Preferences."},
    };
    take_told();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the typed line back for each case. After "/ok" the buffer is full of letters, and
        // the NUL copied here makes "/over" a line of 5 bytes again.
        std::strcpy(buffer, c.name);
        alias_request_record record{};
        record.command_name = c.name;
        record.text = buffer;
        EXPECT_EQ(alias_callback(nullptr, nullptr, "edit_aliasRequest", &record), c.answer);
        // For a refused text the length must still be that of the typed name, so not even a
        // shortened expansion may be left in the buffer.
        EXPECT_EQ(std::strlen(buffer), c.sent ? c.sent : std::strlen(c.name));
        EXPECT_EQ(take_told(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
    // Ties the constant to the host's buffer: if the limit is raised past 32,766, the copy no
    // longer fits with its NUL.
    EXPECT_EQ(expansion_copy_limit, buffer_size - 1);
    munmap(memory, mapped);
}

TEST_F(alias_request_handler_test, listalias_asks_the_shell_to_present_the_listing) {
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    // Letter case and anything typed after the name make no difference: the request is shown as a
    // listing and the line is left alone.
    EXPECT_EQ(send("/LISTALIAS", "/LISTALIAS and more"), 1);
    EXPECT_EQ(text(), "/LISTALIAS and more");
    // Two requests give two listings; they are not merged into one.
    EXPECT_EQ(presented(), 2u);
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
}

TEST_F(alias_request_handler_test, the_listing_takes_the_lines_it_is_given) {
    EXPECT_EQ(format_alias_listing(10), "No aliases defined.");
    done(add_new_alias("/brb", "be right back"));
    done(add_new_alias("/hi", "Hello!"));
    done(add_new_alias("/long", std::string(500, 'x').c_str()));
    const std::string more = " more: every alias is on the Aliases page in Preferences.";
    // A line over the limit ends in three dots that count towards it: "/long" and its tab take 6
    // bytes and the dots 3, which leaves listing_line_limit - 9 for the text.
    const std::string cut = "/long\t" + std::string(listing_line_limit - 9, 'x') + "...";
    // The room counts lines, the closing "more" line included. Three aliases fit in 3 lines; with
    // 2, one alias is shown and the closing line counts the other 2. With 1 or 0 the closing line
    // stands alone, so even a room of 0 gives one line.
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
    // Drops the requests made so far, so that the positions checked below count from the first
    // registration.
    registry_host.requests.clear();
    register_command_records();
    register_command_records();  // once only
    // Stops the test when the count is wrong, since the loop below indexes four records. It also
    // shows that the second call registered nothing.
    ASSERT_EQ(registry_host.registered.size(), 4u);
    const char* names[] = {"/addalias", "/delalias", "/edalias", "/listalias"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(registry_host.registered[i]->name, names[i]);
        EXPECT_STREQ(registry_host.registered[i]->expansion, "");
        EXPECT_EQ(registry_host.registered[i]->callback, &alias_callback);
    }
    // The host knows the commands, but the table does not hold them, so they can neither be listed
    // as aliases nor be written to the alias file with them.
    EXPECT_EQ(alias_count(), 0u) << "not in the table";
    unregister_command_records();
    EXPECT_TRUE(registry_host.registered.empty());
    // Four registrations and four unregistrations; a repeated registration would show here as more
    // than 8. The unregistrations therefore begin at index 4.
    ASSERT_EQ(registry_host.requests.size(), 8u);
    EXPECT_EQ(registry_host.requests[4].name, "/addalias") << "unregistered in the same order";
}

TEST_F(alias_request_handler_test, without_a_table_every_request_answers_one) {
    // From here on no table exists, yet the host may still hand over a line. Each request must
    // answer 1 without needing a table.
    stop();
    EXPECT_EQ(send("/brb", "/brb"), 1);
    EXPECT_EQ(send("/addalias", "/addalias a b"), 1);
    EXPECT_EQ(send("/edalias", "/edalias a b"), 1);
    EXPECT_EQ(send("/listalias", "/listalias"), 1);
    // The commands above must not have created a table on their own, /addalias included.
    EXPECT_FALSE(alias_table_exists());
}

// In a double-byte code page the second byte of a character is never folded:
// \x83\x41 and \x83\x61 are two letters, not one in two cases.
TEST_F(alias_request_handler_test, double_byte_names_are_two_names_where_their_second_bytes_differ_in_case) {
    // The rule for lead bytes decides how names are compared, so it has to be set before the first
    // name is added, and it is taken away again at the end of the test.
    set_lead_bytes(&code_page_932_lead_byte);
    EXPECT_EQ(send("/addalias", "/addalias \x83\x41 first"), 1);
    // Folding byte by byte would turn \x61 into \x41 or the reverse and refuse this name as a
    // repeat of the first.
    EXPECT_EQ(send("/addalias", "/addalias \x83\x61 second"), 1);
    EXPECT_EQ(send("/addalias", "/addalias A\x83\x41 third"), 1);
    EXPECT_TRUE(take_told().empty());
    // A single-byte letter still folds: "/a\x83\x41" finds the alias typed with a capital A, but
    // "/a\x83\x61" finds none, because its last byte belongs to a double-byte character. In the
    // last row the literal is split so that the A is not read as a further hex digit; the bytes
    // equal those of the first row.
    struct {
        const char* name;
        const char* sent;  // null: no such alias
    } lookups[] = {{"/\x83\x41", "first"}, {"/\x83\x61", "second"}, {"/a\x83\x41", "third"},
                   {"/a\x83\x61", nullptr}, {"/\x83" "A", "first"}};
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(send(lookup.name, lookup.name), lookup.sent ? 0 : 1);
        EXPECT_EQ(text(), lookup.sent ? lookup.sent : lookup.name);
    }
    EXPECT_EQ(send("/edalias", "/edalias \x83\x61 edited"), 1);
    EXPECT_EQ(send("/delalias", "/delalias \x83\x41 confirm"), 1);
    // The edited alias stands last because an edit puts the new record at the end of the table;
    // the deletion took only the name with \x41.
    EXPECT_EQ(table(), (alias_list{{"/A\x83\x41", "third"}, {"/\x83\x61", "edited"}}));
    set_lead_bytes(nullptr);
}

// Under code page 932 a name that ends in a lead byte alone is refused, and
// a box quotes every name whole: the lone byte written out, so that it takes
// neither the space before "confirm" nor goes missing at the end. An alias
// of such a name from an older alias file is still sent and deleted.
TEST_F(alias_request_handler_test, a_name_ending_in_half_a_character_is_refused_and_quoted_whole) {
    code_page_932_record code_page;
    const std::string half = " ends in half a character: its last byte begins a double-byte character, and no "
                             "byte follows it. Type the whole character, or leave it out.";
    // The store takes such a name although the commands refuse it, which stands in for an alias
    // read from an older file.
    done(add_new_alias("/old\x81", "from an older file"));
    take_told();
    EXPECT_EQ(send("/OLD\x81", "/OLD\x81"), 0);
    EXPECT_EQ(text(), "from an older file");
    // The cases build on each other: "after" is the whole table once the line has run, so their
    // order matters. Characters are paired from the left: in \x81\x81\x81 the first two bytes form
    // one and the third is left over. The check for half a character comes before the one for an
    // existing name, so "old\x81" is refused as half and not as a repeat. /delalias makes no such
    // check and simply looks the name up.
    struct {
        const char* command;
        std::string line;
        std::string told;  // "" for none
        alias_list after;
    } cases[] = {
        {"/addalias", "/addalias x\x81 text", "/x<0x81>" + half, {{"/old\x81", "from an older file"}}},
        {"/edalias", "/edalias x\x81 text", "/x<0x81>" + half, {{"/old\x81", "from an older file"}}},
        {"/addalias", "/addalias \x81 text", "/<0x81>" + half, {{"/old\x81", "from an older file"}}},
        {"/addalias", "/addalias old\x81 again", "/old<0x81>" + half, {{"/old\x81", "from an older file"}}},
        {"/delalias", "/delalias x\x81 keep", "Nothing was deleted: type\n/delalias x<0x81> confirm",
         {{"/old\x81", "from an older file"}}},
        {"/delalias", "/delalias x\x81 confirm", "No alias is named /x<0x81>", {{"/old\x81", "from an older file"}}},
        // \x81\x81 is one whole character, \x81A another: not refused.
        {"/addalias", "/addalias x\x81\x81 equals", "", {{"/old\x81", "from an older file"}, {"/x\x81\x81", "equals"}}},
        {"/addalias", "/addalias \x81\x81\x81 three", "/\x81\x81<0x81>" + half,
         {{"/old\x81", "from an older file"}, {"/x\x81\x81", "equals"}}},
        {"/addalias", "/addalias \x81" "A comma", "",
         {{"/old\x81", "from an older file"}, {"/x\x81\x81", "equals"}, {"/\x81" "A", "comma"}}},
        {"/addalias", "/addalias X\x81\x81 again", "/x\x81\x81 already exists. To give it a new text:\n/edalias x\x81\x81 TEXT",
         {{"/old\x81", "from an older file"}, {"/x\x81\x81", "equals"}, {"/\x81" "A", "comma"}}},
        {"/delalias", "/delalias old\x81 confirm", "", {{"/x\x81\x81", "equals"}, {"/\x81" "A", "comma"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A command that is done and one that is refused both answer 1, so only the message and
        // the table below tell them apart.
        EXPECT_EQ(send(c.command, c.line), 1);
        EXPECT_EQ(take_told(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_EQ(table(), c.after);
    }
}

// A listing line is cut between characters, and a lead byte at the end of a
// name or text, or before a space or tab in it, does not take the byte after
// it: it is written out.
TEST_F(alias_request_handler_test, the_listing_cuts_between_double_byte_characters) {
    set_lead_bytes(&code_page_932_lead_byte);
    std::string name = "/" + std::string(90, 'n');                         // 91 bytes, then the tab at 92
    done(add_new_alias(name.c_str(), std::string(4, '\x83').append("x").c_str()));  // lead bytes: two characters
    // Here a lead byte stands directly before the tab, and another at the end of the line. Either
    // would swallow the byte after it if it were written raw.
    done(add_new_alias("/end\x83", "text\x83"));
    EXPECT_EQ(format_alias_listing(10),
              name + "\t\x83\x83\x83\x83x" + "\n/end<0x83>\ttext<0x83>");
    // Inside a name, before a space or a tab, which end no character.
    add_new_alias("/s\x81 z", "a\x81\tb");
    // The newest alias is listed last, so what follows the last line break is its line.
    EXPECT_EQ(format_alias_listing(10).substr(format_alias_listing(10).rfind('\n') + 1), "/s<0x81> z\ta<0x81>\tb");
    remove_named_alias("/s\x81 z");
    done(add_new_alias("/cut", (std::string(91, 'a') + "\x83\x41\x83\x41\x83\x41").c_str()));
    std::string listing = format_alias_listing(10);
    EXPECT_EQ(listing.substr(listing.rfind('\n') + 1), "/cut\t" + std::string(91, 'a') + "...")
        << "97 bytes would end inside a character";
    // Takes the rule for lead bytes away again, so that it does not stay set after this test.
    set_lead_bytes(nullptr);
}

}  // namespace
