// Every management command with a save that fails at one step, on the first
// or the second save it makes: alias.txt is then the old file byte for byte
// or the complete new one, the table and the host's registrations are as the
// command left them, and the next save writes everything.
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_request_handler.h"
#include "platform/file_ops.h"
#include "tests/native/faulty_file_ops.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/reliability_figures.h"

namespace {

class reliability_save_faults : public alias_store_test {
protected:
    int send(const char* command_name, const std::string& line) {
        buffer = line;
        buffer.resize(expansion_copy_limit + 1);
        alias_request_record record{};
        record.command_name = command_name;
        record.text = &buffer[0];
        return alias_callback(nullptr, nullptr, "edit_aliasRequest", &record);
    }
    std::string buffer;
};

struct command_case {
    const char* command;
    const char* line;
    alias_list after;
    const char* deleted;  // the one alias the command takes away, or null
};

struct fault_case {
    const char* what;
    std::vector<step_fault_record> faults;
};

TEST_F(reliability_save_faults, a_failed_save_never_costs_an_alias) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    const command_case commands[] = {
        {"/addalias", "/addalias c 3", {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}}, nullptr},
        {"/edalias", "/edalias a 9", {{"/b", "2"}, {"/a", "9"}}, nullptr},
        {"/delalias", "/delalias b confirm", {{"/a", "1"}}, "/b"},
    };
    const fault_case fault_cases[] = {
        {"create fails", {{"create", 1}}},
        {"create fails on the second save", {{"create", 2}}},
        {"a write is cut short", {{"write", 1}}},
        {"a write is cut short on the second save", {{"write", 2}}},
        {"flush fails", {{"flush", 1}}},
        {"flush fails on the second save", {{"flush", 2}}},
        {"close fails", {{"close", 1}}},
        {"close fails on the second save", {{"close", 2}}},
        {"replace fails", {{"replace", 1}}},
        {"replace fails on the second save", {{"replace", 2}}},
        {"a write is cut short and the cut file cannot be removed", {{"write", 1}, {"remove", 1}}},
    };
    int lost = 0;
    for (const fault_case& fault : fault_cases) {
        SCOPED_TRACE(fault.what);
        int kept_old = 0;
        int wrote_new = 0;
        for (const command_case& command : commands) {
            SCOPED_TRACE(command.line);
            write_file_bytes(alias_file(), old_file);
            start(&alias_callback);
            install_file_faults(fault.faults);
            EXPECT_EQ(send(command.command, command.line), 1);
            EXPECT_EQ(table(), command.after) << "the command's change stays in the table";
            EXPECT_EQ(registered(), table());

            std::string on_disk = read_file_bytes(alias_file());
            kept_old += on_disk == old_file;
            wrote_new += on_disk == alias_file_of(command.after);
            EXPECT_TRUE(on_disk == old_file || on_disk == alias_file_of(command.after)) << on_disk;
            for (const std::string& name : alias_names_in(old_file)) {
                bool taken_away = command.deleted && name == command.deleted;
                lost += !taken_away && alias_names_in(on_disk).count(name) == 0;
            }

            set_file_ops(nullptr);
            EXPECT_TRUE(save_aliases()) << "the next save";
            EXPECT_EQ(read_file_bytes(alias_file()), alias_file_of(table()));
            EXPECT_EQ(read_file_bytes(alias_file() + ".new"), "<missing>");
            stop();
        }
        report_figure("reliability_save_faults", "save step", fault.what,
                      "/addalias, /edalias, /delalias: alias.txt the old file " +
                          std::to_string(kept_old) + " times, the complete new one " +
                          std::to_string(wrote_new) + " times; next save complete");
    }
    EXPECT_EQ(lost, 0);
    report_figure("reliability_save_faults", "aliases lost", "save steps failing", std::to_string(lost));
}


// The session that ends right after the failed save: the stop saves once
// more before the table goes. A fault gone by then costs nothing; one still
// there costs the change, and only after a warning. Later failures of the
// same run warn no more; a save that succeeds ends the run.
TEST_F(reliability_save_faults, a_session_that_ends_right_after_a_failed_save) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    const struct {
        const char* what;
        std::vector<step_fault_record> faults;
        bool gone_by_the_stop;
    } cases[] = {
        {"create fails once", {{"create", 1}}, true},
        {"the replace fails once", {{"replace", 1}}, true},
        {"create fails on every call", {{"create", every_call}}, false},
        {"a write is cut short on every call", {{"write", every_call}}, false},
        {"the replace fails on every call", {{"replace", every_call}}, false},
    };
    std::vector<std::string> warnings;
    auto told = [&] {
        for (std::string& text : take_told()) {
            warnings.push_back(text);
        }
    };
    int lost = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        write_file_bytes(alias_file(), old_file);
        start(&alias_callback);
        install_file_faults(c.faults);
        send("/addalias", "/addalias c 3");
        told();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(alias_file()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("injected fault"), std::string::npos) << "the reason: " << warnings[0];
        EXPECT_TRUE(alias_file_lags());
        send("/delalias", "/delalias b confirm");
        told();
        EXPECT_EQ(warnings.size(), 1u) << "a later failure of the run warns no more";
        const alias_list left = table();
        save_lagging_aliases();
        stop();
        set_file_ops(nullptr);
        told();
        EXPECT_EQ(warnings.size(), 1u);
        start(&alias_callback);
        bool as_left = table() == left;
        EXPECT_EQ(as_left, c.gone_by_the_stop);
        told();
        lost += !as_left && warnings.empty();
        EXPECT_FALSE(alias_file_lags());
        stop();
    }
    // A save that succeeds ends the run: the next failure warns again.
    warnings.clear();
    start(&alias_callback);
    install_file_faults({{"create", 1}, {"create", 3}});
    add_alias("/x", "1");
    add_alias("/y", "2");
    add_alias("/z", "3");
    told();
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(lost, 0);
    report_figure("reliability_save_faults", "session end", "a save step failing once, then the stop (native)",
                  "the stop saved: the next start as the user left it");
    report_figure("reliability_save_faults", "session end", "a save step failing on every call, then the stop (native)",
                  "one warning for the run; the next start has the old file");
}

}  // namespace
