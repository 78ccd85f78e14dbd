// A host that calls the plug-in back from inside its own requests, as one
// that handles its messages there (the user's "unload plug-in" click arrives
// while the host takes a record in): a stop, a start, an unload or a command
// from inside any request of the start, a command or the stop. Once the
// outer call returns, the host holds exactly what the table holds (nothing
// after a stop), alias.txt holds every alias the user kept, the host saw no
// breach of its rules, and nothing in the freed DLL is called.
#include <functional>
#include <string>
#include <vector>

#include "host/message_box_watcher.h"
#include "tests/windows/plugin_fixture.h"

namespace {

const alias_list five = {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}};

// What the host does from inside the first request of a name (after the
// host has served it), once.
std::string act_inside;
std::string act_inside_name;  // of the alias_record, when not empty
std::function<void()> act;

int HOST_CALL calling_back(const char* guid, const char* request, void* record) {
    int answer = serve_request(guid, request, record);
    bool named = act_inside_name.empty() ||
                 (record && static_cast<alias_record*>(record)->name &&
                  act_inside_name == static_cast<alias_record*>(record)->name);
    if (act && act_inside == request && named) {
        std::function<void()> now = std::move(act);
        act = nullptr;
        now();
    }
    return answer;
}

class lifecycle_call_out : public plugin_test {
protected:
    void SetUp() override {
        plugin_test::SetUp();
        act = nullptr;
        act_inside_name.clear();
        write_file_bytes(alias_file(), alias_file_of(five));
        send_load(directory, &calling_back);
    }

    void arm(const char* request, std::function<void()> what, const char* name = "") {
        act_inside = request;
        act_inside_name = name;
        act = std::move(what);
    }

    void expect_host_holds(const alias_list& aliases, bool commands) {
        std::vector<std::pair<std::string, std::string>> expected;
        if (commands) {
            for (const char* command : {"/addalias", "/delalias", "/edalias", "/listalias"}) {
                expected.emplace_back(command, "");
            }
        }
        std::vector<std::pair<std::string, std::string>> held = registered_commands();
        std::vector<std::pair<std::string, std::string>> aliases_held = registered_aliases();
        EXPECT_EQ(aliases_held, aliases) << "the host holds the table";
        EXPECT_EQ(held.size(), aliases.size() + expected.size()) << "the four commands, while started";
        for (const std::string& fault : stand_in_host.faults) {
            ADD_FAILURE() << "the host saw: " << fault;
        }
        stand_in_host.faults.clear();
    }
};

TEST_F(lifecycle_call_out, a_stop_inside_any_request_of_the_start_leaves_nothing) {
    const char* requests[] = {"prefsInitialize", "messageBroadcastEnable", "editAliasRegister"};
    for (const char* request : requests) {
        SCOPED_TRACE(request);
        arm(request, [] { send_event("stop"); });
        send_event("start");
        EXPECT_EQ(act, nullptr) << "the request came";
        expect_host_holds({}, false);
        EXPECT_TRUE(stand_in_host.broadcast_ids.empty()) << "what the start enabled is disabled";
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(five));
        send_event("start");
        expect_host_holds(five, true);
        send_event("stop");
    }
}

// A stop inside a management command's registration: the command records
// are let go of, the one being taken in as soon as its request returns.
TEST_F(lifecycle_call_out, a_stop_or_unload_inside_a_command_s_registration_at_start) {
    arm("editAliasRegister", [] { send_event("stop"); }, "/delalias");
    send_event("start");
    EXPECT_EQ(act, nullptr);
    expect_host_holds({}, false);
    arm("editAliasRegister", [] {
        send_event("stop");
        send_event("unload");
    }, "/edalias");
    send_event("start");
    EXPECT_EQ(act, nullptr);
    expect_host_holds({}, false);
}

TEST_F(lifecycle_call_out, a_stop_then_a_start_inside_the_start_s_registrations) {
    arm("editAliasRegister", [] {
        send_event("stop");
        send_event("start");
    }, "/c");
    send_event("start");
    EXPECT_EQ(act, nullptr);
    expect_host_holds(five, true);
    EXPECT_EQ(send_line("/addalias f 6").answer, 1);
    alias_list six = five;
    six.push_back({"/f", "6"});
    expect_host_holds(six, true);
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(six));
}

// Inside the requests of a command: the stop keeps the change, and after an
// unload and FreeLibrary nothing of the plug-in is registered, so the next
// typed alias is sent as typed and nothing in the freed DLL is called.
TEST_F(lifecycle_call_out, a_stop_and_unload_inside_a_command_s_requests) {
    const struct {
        const char* what;
        const char* request;
        const char* line;
        alias_list kept;
    } cases[] = {
        {"/addalias", "editAliasRegister", "/addalias x 9",
         {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}, {"/x", "9"}}},
        {"/delalias", "editAliasUnregister", "/delalias b confirm", {{"/a", "1"}, {"/c", "3"}, {"/d", "4"}, {"/e", "5"}}},
        {"/edalias", "editAliasUnregister", "/edalias c three",
         {{"/a", "1"}, {"/b", "2"}, {"/d", "4"}, {"/e", "5"}, {"/c", "three"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), alias_file_of(five));
        send_load(directory, &calling_back);
        send_event("start");
        expect_host_holds(five, true);
        arm(c.request, [] {
            send_event("stop");
            send_event("unload");
        });
        EXPECT_EQ(send_line(c.line).answer, 1);
        EXPECT_EQ(act, nullptr);
        expect_host_holds({}, false);
        EXPECT_TRUE(stand_in_host.broadcast_ids.empty());
        EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(c.kept)) << "the stop kept the change";
        free_plugin_module();
        sent_line_record sent = send_line("/a");
        EXPECT_FALSE(sent.to_plugin) << "no command of the freed DLL is left";
        EXPECT_EQ(sent.sent, "/a");
        ASSERT_TRUE(load_plugin_module(plugin_path_beside_program().c_str()));
    }
}

// A command from inside the stop's own unregistrations is refused with a
// true reason, and the stop goes on: nothing stays registered.
TEST_F(lifecycle_call_out, a_command_inside_the_stop_is_refused) {
    message_box_watcher boxes;
    send_event("start");
    arm("editAliasUnregister", [] { send_line("/addalias late 1"); }, "/c");
    send_event("stop");
    EXPECT_EQ(act, nullptr);
    expect_host_holds({}, false);
    EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(five)) << "nothing was changed after the stop began";
    std::vector<seen_message_box_record> shown = boxes.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("not running"), std::string::npos) << shown[0].text;
}

}  // namespace
