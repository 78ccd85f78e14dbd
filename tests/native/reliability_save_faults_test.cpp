// Every management command with a save that fails at one step, on the first
// or the second save it makes: alias.txt is then the old file byte for byte
// or the complete new one, the table and the host's registrations are as the
// command left them, and the next save writes everything.
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_file_format.h"
#include "aliases/alias_table.h"
#include "commands/alias_request_handler.h"
#include "platform/file_ops.h"
#include "tests/native/faulty_file_ops.h"
#include "tests/native/recording_host.h"
#include "tests/native/reliability_figures.h"

namespace {

std::string file_of(const alias_list& aliases) {
    std::string bytes;
    for (const auto& alias : aliases) {
        append_alias_lines(bytes, alias.first, alias.second);
    }
    return bytes;
}

std::set<std::string> names_in(const std::string& bytes) {
    std::set<std::string> names;
    for (const alias_line_pair_record& pair : parse_alias_file(bytes)) {
        names.emplace(pair.name);
    }
    return names;
}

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
            wrote_new += on_disk == file_of(command.after);
            EXPECT_TRUE(on_disk == old_file || on_disk == file_of(command.after)) << on_disk;
            for (const std::string& name : names_in(old_file)) {
                bool taken_away = command.deleted && name == command.deleted;
                lost += !taken_away && names_in(on_disk).count(name) == 0;
            }

            set_file_ops(nullptr);
            EXPECT_TRUE(save_aliases()) << "the next save";
            EXPECT_EQ(read_file_bytes(alias_file()), file_of(table()));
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

}  // namespace
