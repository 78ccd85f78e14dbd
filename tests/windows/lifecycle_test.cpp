// The plug-in's life as the host drives it: identity, event dispatch, and the
// requests of the start, stop and unload sequences.
#include <cstring>

#include "tests/windows/message_box_loop_actor.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using lifecycle = plugin_test;

// Copies the four bytes out, as an offset into a byte vector need not be aligned for a uint32_t.
// There is no bounds check: offset + 4 must not pass the end of bytes.
uint32_t word_at(const std::vector<unsigned char>& bytes, size_t offset) {
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

// In the order the start registers them, since the test of the open start box compares the whole
// vector.
const std::vector<std::string> command_names = {"/addalias", "/delalias", "/edalias", "/listalias"};

TEST_F(lifecycle, version_is_one) {
    EXPECT_EQ(stand_in_host.plugin_version(), 1);
}

// The expected record is 0xCC throughout except for the strings put in it, so a stray write
// anywhere past byte 20 shows as a difference. The first 20 bytes are copied from the record
// itself and are therefore not checked here.
TEST_F(lifecycle, load_writes_only_the_identity_bytes) {
    EXPECT_EQ(send_load(directory), 0);
    std::vector<unsigned char> expected(stand_in_host.load_record.size(), 0xCC);
    ASSERT_GE(expected.size(), 724u + 30u) << "the host's record has room for the description";
    // The host's own fields stay as the host put them.
    std::memcpy(expected.data(), stand_in_host.load_record.data(), 20);
    // Copies the closing zero too. The bytes after it must still be 0xCC, so a field padded with
    // zeros would fail; the description's 29 characters and its zero are the 30 bytes asked for
    // above.
    auto put = [&](size_t offset, const char* text) {
        std::memcpy(expected.data() + offset, text, std::strlen(text) + 1);
    };
    put(20, "7A1E5C02-94D8-4b3f-A6E1-5D20C8F47B19");
    put(148, "Aliases");
    put(404, "Quennick");
    put(660, "0.5");
    put(724, "Plugin for Varn style Aliases");
    EXPECT_EQ(stand_in_host.load_record, expected);
    EXPECT_TRUE(stand_in_host.requests.empty()) << "no request during load";
}

// The start is sent to show what the load left: with a host_callback it would send its requests,
// beginning with prefsInitialize.
TEST_F(lifecycle, load_with_a_null_record_changes_nothing) {
    EXPECT_EQ(send_event("load", nullptr), 0);
    EXPECT_EQ(send_event("start"), 0);
    EXPECT_TRUE(stand_in_host.requests.empty()) << "no host_callback was taken";
}

// The load spelled three ways carries a null record, so its answer alone is checked; send_load
// then gives the plug-in its callback. The four commands that appear and go show that the start
// and stop spellings were understood.
TEST_F(lifecycle, event_names_match_in_any_letter_case) {
    struct {
        const char* load;
        const char* start;
        const char* stop;
    } spellings[] = {{"load", "start", "stop"}, {"LOAD", "Start", "STOP"}, {"lOaD", "sTART", "Stop"}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.load);
        stand_in_host.requests.clear();
        EXPECT_EQ(stand_in_host.plugin_main(spelling.load, nullptr), 0);
        send_load(directory);
        EXPECT_EQ(stand_in_host.plugin_main(spelling.start, nullptr), 0);
        EXPECT_EQ(stand_in_host.commands.size(), 4u);
        EXPECT_EQ(stand_in_host.plugin_main(spelling.stop, nullptr), 0);
        EXPECT_TRUE(stand_in_host.commands.empty());
    }
}

// "star" and "startx" stand on either side of "start": a name counts whole, not by its beginning.
// A null name must be answered with 0 as well, and no alias.txt may come into being.
TEST_F(lifecycle, unknown_and_quiet_events_change_nothing) {
    send_load(directory);
    for (const char* event : std::vector<const char*>{"", "star", "startx", "initialLoad", "FINALUNLOAD", "prefs", nullptr}) {
        SCOPED_TRACE(event ? event : "(null)");
        EXPECT_EQ(stand_in_host.plugin_main(event, nullptr), 0);
    }
    EXPECT_TRUE(stand_in_host.requests.empty());
    EXPECT_FALSE(file_exists(alias_file()));
}

TEST_F(lifecycle, start_and_stop_send_their_requests_in_order) {
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
    load_and_start();
    // Two opening requests, one registration for each of the two aliases in the file, then the
    // four commands: eight in all.
    std::vector<std::string> start_sequence = {
        "prefsInitialize",   "messageBroadcastEnable", "editAliasRegister", "editAliasRegister",
        "editAliasRegister", "editAliasRegister",      "editAliasRegister", "editAliasRegister"};
    ASSERT_EQ(request_names(), start_sequence);
    // A reference, not a copy: after clear_requests and the stop below, the same name reads the
    // stop's requests.
    const auto& requests = stand_in_host.requests;

    const auto& init = requests[0].bytes;
    EXPECT_EQ(word_at(init, 0), 16u);
    EXPECT_EQ(word_at(init, 4), 1u);
    EXPECT_EQ(requests[0].page_name, "Aliases");
    EXPECT_EQ(word_at(init, 12), 0u);

    const auto& enable = requests[1].bytes;
    EXPECT_EQ(word_at(enable, 0), 16u);
    EXPECT_EQ(word_at(enable, 4), 0u);
    EXPECT_NE(word_at(enable, 8), 0u) << "broadcast_callback";
    EXPECT_EQ(word_at(enable, 12), 0u);

    std::vector<std::pair<std::string, std::string>> registered = {
        {"/brb", "be right back"}, {"/hi", "Hello!"}, {"/addalias", ""},
        {"/delalias", ""},         {"/edalias", ""},  {"/listalias", ""}};
    // Taken from the first registration and compared with every later one; the loop's 2 + i steps
    // over prefsInitialize and messageBroadcastEnable.
    uint32_t callback = word_at(requests[2].bytes, 12);
    EXPECT_NE(callback, 0u);
    for (size_t i = 0; i < registered.size(); ++i) {
        const host_request_log_record& entry = requests[2 + i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.name, registered[i].first);
        EXPECT_EQ(entry.expansion, registered[i].second);
        EXPECT_EQ(word_at(entry.bytes, 4), 0u);
        EXPECT_EQ(word_at(entry.bytes, 12), callback) << "every record names alias_callback";
        EXPECT_EQ(word_at(entry.bytes, 16), 0u);
    }

    clear_requests();
    send_event("stop");
    std::vector<std::string> stop_sequence = {"messageBroadcastDisable", "editAliasUnregister",
                                              "editAliasUnregister",     "editAliasUnregister",
                                              "editAliasUnregister",     "editAliasUnregister",
                                              "editAliasUnregister"};
    ASSERT_EQ(request_names(), stop_sequence);
    const auto& disable = requests[0].bytes;
    EXPECT_EQ(word_at(disable, 0), 16u);
    EXPECT_EQ(word_at(disable, 4), 41u) << "the id the host gave at start";
    EXPECT_EQ(word_at(disable, 8), 0u);
    EXPECT_EQ(word_at(disable, 12), 0u);
    // 1 + i steps over messageBroadcastDisable, so the names must come in the same order as they
    // were registered.
    for (size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(requests[1 + i].name, registered[i].first) << "unregistered in table order";
    }
    EXPECT_TRUE(stand_in_host.commands.empty()) << "every unregister passed the registered record";
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n/hi\r\nHello!\r\n");
}

// Seven requests are the two opening ones, one alias and four commands. The host's ids go up by
// one, 41 for the first start and 42 for this one, so a stop that still sent the first id would be
// seen in the last check.
TEST_F(lifecycle, stop_then_start_without_load_runs_every_start_step_anew) {
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n");
    load_and_start();
    send_event("stop");
    clear_requests();
    send_event("start");
    EXPECT_EQ(request_names().size(), 7u);
    EXPECT_EQ(stand_in_host.requests[0].request, "prefsInitialize");
    EXPECT_EQ(stand_in_host.requests[1].answer, 42) << "a new broadcast registration";
    EXPECT_EQ(registered_aliases(), (std::vector<std::pair<std::string, std::string>>{
                                        {"/brb", "be right back"}}));
    clear_requests();
    send_event("stop");
    EXPECT_EQ(word_at(stand_in_host.requests[0].bytes, 4), 42u);
}

// The directory's characters are overwritten at the same length before the start. A plug-in that
// had kept the host's pointer would look for alias.txt under a path of x's and register no alias.
TEST_F(lifecycle, the_load_strings_are_copied) {
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n");
    send_load(directory);
    // The host may free or reuse its strings once "load" has returned.
    stand_in_host.data_directory.assign(stand_in_host.data_directory.size(), 'x');
    send_event("start");
    EXPECT_EQ(registered_aliases().size(), 1u);
}

// The stop goes by what the table holds, not by what the host accepted: one alias and four
// commands are still unregistered though the host holds none of them.
TEST_F(lifecycle, a_host_that_refuses_every_registration_still_gets_a_clean_stop) {
    stand_in_host.refuse_registrations = true;
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n");
    send_load(directory);
    EXPECT_EQ(send_event("start"), 0);
    EXPECT_TRUE(stand_in_host.commands.empty());
    clear_requests();
    send_event("stop");
    EXPECT_EQ(request_names().size(), 6u) << "the alias and the four commands are unregistered";
}

// The start comes after a full stop and unload, without a new load, so any request would have gone
// through a callback kept too long.
TEST_F(lifecycle, unload_lets_go_of_the_host) {
    load_and_start();
    send_event("stop");
    send_event("unload");
    clear_requests();
    send_event("start");
    EXPECT_TRUE(stand_in_host.requests.empty()) << "no host_callback after unload";
}

// Every byte of the record is zero, and the callback is put in afterwards, as the start can send
// nothing without it. With no directory to read or write, the table lives in memory alone, and a
// command still adds an alias that can be sent.
TEST_F(lifecycle, a_null_string_in_the_load_record_is_taken_as_absent) {
    stand_in_host.load_record.assign(1024, 0);
    plugin_info_record* record = host_load_record();
    record->host_callback = &serve_request;
    send_event("load", record);
    send_event("start");
    EXPECT_EQ(stand_in_host.commands.size(), 4u);
    EXPECT_EQ(send_line("/addalias brb be right back").answer, 1);
    EXPECT_EQ(send_line("/brb").sent, "be right back") << "the alias works without a file";
    send_event("stop");
    EXPECT_TRUE(stand_in_host.commands.empty());
}

// A box runs a message loop, through which the host can send "stop" and
// "unload" while the start's box is open (the user closes the client): the
// start was whole when its box opened, and once it returns the host holds
// nothing of the plug-in's.
TEST_F(lifecycle, a_stop_while_the_start_box_is_open_ends_the_start_cleanly) {
    // A directory of that name cannot be read: the start tells so.
    ASSERT_TRUE(CreateDirectoryA(alias_file().c_str(), nullptr));
    send_load(directory);
    HWND message_window = open_message_window();
    std::vector<std::string> held_when_box_opened;
    // Runs inside the box's message loop, while the send_event("start") below has not yet
    // returned. What the host holds is noted before the stop takes it away, and the unload follows
    // at once, so the rest of the start runs with the plug-in already unloaded.
    message_box_loop_actor actor([&](const seen_message_box_record&) {
        for (const auto& command : registered_commands()) {
            held_when_box_opened.push_back(command.first);
        }
        send_event("stop");
        send_event("unload");
    });
    clear_requests();
    EXPECT_EQ(send_event("start"), 0);
    ASSERT_TRUE(actor.acted()) << "the start's box opened";
    std::vector<seen_message_box_record> boxes = actor.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("could not be read"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].owner, message_window) << "owned by the window the user is in";
    EXPECT_EQ(held_when_box_opened, command_names) << "the start was whole when its box opened";
    // Two opening requests and four commands, with no alias as alias.txt could not be read; then
    // the stop's disable and four unregisters. A start that went on after its box closed would add
    // to these eleven.
    const std::vector<std::string> requests = {
        "prefsInitialize",         "messageBroadcastEnable", "editAliasRegister",   "editAliasRegister",
        "editAliasRegister",       "editAliasRegister",      "messageBroadcastDisable", "editAliasUnregister",
        "editAliasUnregister",     "editAliasUnregister",    "editAliasUnregister"};
    EXPECT_EQ(request_names(), requests) << "nothing after the stop";
    EXPECT_TRUE(stand_in_host.commands.empty());
    EXPECT_TRUE(stand_in_host.broadcast_ids.empty());
    EXPECT_FALSE(send_line("/addalias brb be right back").to_plugin) << "no command left to call into the plug-in";
    DestroyWindow(message_window);
}

// Orders of events a well-behaved host never sends. After each, the host
// holds nothing the table does not, and a normal session works.
TEST_F(lifecycle, out_of_order_events_leave_nothing_behind) {
    // One alias in the file makes a double registration countable: after "load", "start", "start"
    // the host must hold /brb once, not twice.
    write_file_bytes(alias_file(), "/brb\r\nbe right back\r\n");
    const std::vector<std::vector<const char*>> sequences = {
        {"start"},
        {"stop"},
        {"unload"},
        {"load", "stop"},
        {"load", "start", "start"},
        {"load", "load", "start"},
        {"load", "start", "load"},
        {"load", "start", "unload"},
        {"load", "start", "stop", "stop"},
        {"load", "start", "unload", "start"},
    };
    // The sequences run one after another in the same loaded module, so whatever one left behind
    // would also disturb the next.
    for (const auto& sequence : sequences) {
        std::string trace;
        for (const char* event : sequence) {
            trace += std::string(event) + " ";
        }
        SCOPED_TRACE(trace);
        for (const char* event : sequence) {
            if (std::strcmp(event, "load") == 0) {
                EXPECT_EQ(send_load(directory), 0);
            } else {
                EXPECT_EQ(send_event(event), 0);
            }
            size_t aliases = registered_aliases().size();
            EXPECT_LE(aliases, 1u) << "nothing registered twice";
        }
        // Sent whatever the sequence ended with; for some sequences this is a second stop or
        // unload, which must do no harm either.
        send_event("stop");
        send_event("unload");
        EXPECT_TRUE(stand_in_host.commands.empty());
        EXPECT_TRUE(stand_in_host.broadcast_ids.empty());
        EXPECT_TRUE(stand_in_host.faults.empty());

        // A whole ordinary session after each sequence shows that the plug-in still works, not
        // merely that it holds nothing.
        load_and_start();
        EXPECT_EQ(send_line("/brb").sent, "be right back");
        stop_and_unload();
    }
    EXPECT_EQ(read_file_bytes(alias_file()), "/brb\r\nbe right back\r\n");
}

}  // namespace
