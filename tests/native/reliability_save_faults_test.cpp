// Every management command with a save that fails at one step, on the first
// or the second save it makes: alias.txt is then the old file byte for byte
// or the complete new one, the table and the host's registrations are as the
// command left them, and the next save writes everything.
//
// A save cut at every one of its file operations, from every start state:
// the operation fails (the save goes on with the failure), or the save stops
// there as a crash would (nothing after it reaches the disk). Then the client
// starts afresh with no step of the user's: it loads the old table or the
// new one, says so at once when the old and the new are both on the disk,
// and every byte of a file it had not read whole is still on the disk. A
// second start after that is quiet: the recovery is told once.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aliases/alias_file.h"
#include "aliases/alias_store.h"
#include "aliases/alias_table.h"
#include "commands/alias_request_handler.h"
#include "platform/file_ops.h"
#include "tests/native/faulty_file_ops.h"
#include "tests/native/alias_store_fixture.h"
#include "tests/native/code_page_932.h"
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

// A folder for temporary files of the test's own (TMPDIR), where the stop's
// recovery file goes; it is gone again with the record.
struct temporary_folder_record {
    temporary_folder_record() {
        char pattern[] = "/tmp/alias-recovery-test-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        EXPECT_EQ(setenv("TMPDIR", folder.c_str(), 1), 0);
    }
    ~temporary_folder_record() {
        unsetenv("TMPDIR");
        rmdir(folder.c_str());
    }
    std::string path() const { return folder + "/"; }
    std::string folder;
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
        {"the move of alias.txt out of the way fails", {{"move", 1}}},
        {"the move of the new file into place fails", {{"move", 2}}},
        {"the move into place fails on the second save", {{"move", 4}}},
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
            EXPECT_EQ(files_in_directory(), std::vector<std::string>{"alias.txt"})
                << "no temporary file is left, kept by a failed save or not";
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
// there sends the table to a recovery file in the temporary folder, named by
// one more box with the reason; only when that cannot be written either is
// the change lost, and then the box says so. Later failures of the same run
// warn no more; a save that succeeds ends the run.
TEST_F(reliability_save_faults, a_session_that_ends_right_after_a_failed_save) {
    const std::string old_file = "/a\r\n1\r\n/b\r\n2\r\n";
    temporary_folder_record temporary;
    const std::string temporary_folder = temporary.path();
    const struct {
        const char* what;
        std::vector<step_fault_record> faults;
        bool gone_by_the_stop;
        bool recovery_written;
    } cases[] = {
        {"create fails once", {{"create", 1}}, true, false},
        {"the move into place fails once", {{"move", 2}}, true, false},
        {"create fails on every call", {{"create", every_call}}, false, false},
        {"a write is cut short on every call", {{"write", every_call}}, false, false},
        {"the moves fail on every call", {{"move", every_call}}, false, true},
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
        EXPECT_TRUE(file_lags_table());
        send("/delalias", "/delalias b confirm");
        told();
        EXPECT_EQ(warnings.size(), 1u) << "a later failure of the run warns no more";
        const alias_list left = table();
        stop();  // saves what the file lacks first
        set_file_ops(nullptr);
        told();
        ASSERT_EQ(warnings.size(), c.gone_by_the_stop ? 1u : 2u);
        bool recovered = false;
        if (!c.gone_by_the_stop) {
            const std::string& box = warnings[1];
            EXPECT_NE(box.find("injected fault"), std::string::npos) << "the reason: " << box;
            size_t named = box.find(temporary_folder + "aliases-recovered-");
            EXPECT_EQ(named != std::string::npos, c.recovery_written) << box;
            if (named != std::string::npos) {
                std::string recovery = box.substr(named, box.find('\n', named) - named);
                EXPECT_EQ(read_file_bytes(recovery), alias_file_of(left)) << "the table, as the file holds it";
                recovered = read_file_bytes(recovery) == alias_file_of(left);
                std::remove(recovery.c_str());
            } else {
                EXPECT_NE(box.find("are lost"), std::string::npos) << box;
            }
        }
        start(&alias_callback);
        bool as_left = table() == left;
        EXPECT_EQ(as_left, c.gone_by_the_stop);
        told();
        lost += !as_left && !recovered && warnings.empty();
        stop();
    }
    // A save that succeeds ends the run: the next failure warns again.
    warnings.clear();
    start(&alias_callback);
    install_file_faults({{"create", 1}, {"create", 3}});
    done(add_new_alias("/x", "1"));
    done(add_new_alias("/y", "2"));
    done(add_new_alias("/z", "3"));
    told();
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(lost, 0);
    report_figure("reliability_save_faults", "session end", "a save step failing once, then the stop (native)",
                  "the stop saved: the next start as the user left it");
    report_figure("reliability_save_faults", "session end", "the moves failing on every call, then the stop (native)",
                  "one warning for the run, then one naming the recovery file in the temporary folder that holds the table");
    report_figure("reliability_save_faults", "session end", "a save step failing on every call, then the stop (native)",
                  "one warning for the run; the next start has the old file");
}

// Another program changed alias.txt while the session's saves failed, and
// the session had deleted an alias alias.txt still holds: the stop's
// recovery file holds the file's aliases with the session's changes over
// them, the deleted alias left out too, and its box says so.
TEST_F(reliability_save_faults, the_recovery_file_leaves_out_what_the_session_deleted) {
    temporary_folder_record temporary;
    const std::string temporary_folder = temporary.path();
    const struct {
        const char* what;
        const char* line;
        alias_list recovered;
    } cases[] = {
        {"a deleted alias", "/delalias hi confirm", {{"/b1", "x"}, {"/brb", "2"}}},
        {"a renamed alias's old name", nullptr, {{"/b1", "x"}, {"/brb", "2"}, {"/hey", "1"}}},
        {"a new text keeps the name", "/edalias hi one", {{"/b1", "x"}, {"/brb", "2"}, {"/hi", "one"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(alias_file(), "/hi\r\n1\r\n/brb\r\n2\r\n");
        start(&alias_callback);
        // Every save fails, and so does a keep-aside of the changed file.
        install_file_faults({{"replace", every_call}, {"move", every_call}});
        if (c.line) {
            send(c.line[1] == 'd' ? "/delalias" : "/edalias", c.line);
        } else {
            EXPECT_TRUE(done(rename_alias_record(find_alias("/hi"), "/hey", "1")));
        }
        take_told();
        // Another client's save, with /hi as it was.
        write_file_bytes(alias_file(), "/hi\r\n1\r\n/b1\r\nx\r\n/brb\r\n2\r\n");
        stop();
        set_file_ops(nullptr);
        std::vector<std::string> told = take_told();
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        size_t named = told[0].find(temporary_folder + "aliases-recovered-");
        ASSERT_NE(named, std::string::npos) << told[0];
        std::string recovery = told[0].substr(named, told[0].find('\n', named) - named);
        EXPECT_EQ(read_file_bytes(recovery), alias_file_of(c.recovered));
        EXPECT_EQ(told[0].find("the aliases you deleted left out") != std::string::npos,
                  std::string(c.what) != "a new text keeps the name")
            << told[0];
        std::remove(recovery.c_str());
    }
}

// A name of the file that differs from one of the session's only in the
// letter case of a double-byte character's second byte is another name:
// the recovery file keeps both.
TEST_F(reliability_save_faults, the_recovery_file_keeps_a_name_that_differs_only_inside_a_double_byte_character) {
    code_page_932_record code_page;
    temporary_folder_record temporary;
    const std::string temporary_folder = temporary.path();
    write_file_bytes(alias_file(), "/\x83" "A\r\n1\r\n");
    start(&alias_callback);
    install_file_faults({{"replace", every_call}, {"move", every_call}});
    send("/addalias", "/addalias zz 3");
    take_told();
    // Another client's save, with a name of its own.
    write_file_bytes(alias_file(), "/\x83" "A\r\n1\r\n/\x83" "a\r\n2\r\n");
    stop();
    set_file_ops(nullptr);
    std::vector<std::string> told = take_told();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    size_t named = told[0].find(temporary_folder + "aliases-recovered-");
    ASSERT_NE(named, std::string::npos) << told[0];
    std::string recovery = told[0].substr(named, told[0].find('\n', named) - named);
    EXPECT_EQ(read_file_bytes(recovery), alias_file_of({{"/\x83" "a", "2"}, {"/\x83" "A", "1"}, {"/zz", "3"}}));
    std::remove(recovery.c_str());
}

// Three long aliases make a save of two writes.
alias_list base_table() {
    alias_list table;
    for (int i = 0; i < 3; ++i) {
        table.push_back({"/long" + std::to_string(i), std::string(90000, static_cast<char>('a' + i))});
    }
    table.push_back({"/brb", "be right back"});
    return table;
}

struct start_state_record {
    const char* what;
    std::string file;             // alias.txt before the first start
    std::string leftover_new;     // alias.txt.new beside it, older, or empty
    std::string changed_to;       // what another program writes after the start, or empty
    bool byte_order_mark;
    alias_list old_table;         // what alias.txt holds when the save begins
};

std::vector<start_state_record> start_states() {
    const std::string plain = alias_file_of(base_table());
    alias_list theirs = base_table();
    theirs.back().second = "be right bacK";  // the same size
    return {
        {"plain file", plain, "", "", false, base_table()},
        {"not read whole", plain + "\x1a" "text after the end of text", "", "", false, base_table()},
        {"UTF-8 byte-order mark", alias_file_of(base_table(), true), "", "", true, base_table()},
        {"leftover alias.txt.new", plain, "/older\r\nsave\r\n", "", false, base_table()},
        {"changed behind its back", plain, "", alias_file_of(theirs), false, theirs},
    };
}

class reliability_crash_points : public alias_store_test {
protected:
    std::vector<std::string> told_before;  // the boxes of the session's start

    // Every file in the data directory, by name.
    std::map<std::string, std::string> files_on_disk() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : files_in_directory()) {
            files[name] = read_file_bytes(directory + name);
        }
        return files;
    }

    void empty_directory() {
        for (const auto& file : files_on_disk()) {
            std::remove((directory + file.first).c_str());
        }
    }

    void set_write_time(const std::string& path, time_t seconds) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // The state's files, the first start, and what another program does
    // after it. The start's own notices are taken.
    void begin_session(const start_state_record& state) {
        empty_directory();
        write_file_bytes(alias_file(), state.file);
        set_write_time(alias_file(), 1000000000);
        if (!state.leftover_new.empty()) {
            write_file_bytes(alias_file() + ".new", state.leftover_new);
            set_write_time(alias_file() + ".new", 900000000);
        }
        start();
        EXPECT_EQ(table(), base_table());
        told_before = take_told();
        if (!state.changed_to.empty()) {
            // The same size and, put back, the same time: only the bytes differ.
            write_file_bytes(alias_file(), state.changed_to);
            set_write_time(alias_file(), 1000000000);
        }
    }
};

struct cell_record {
    std::string crash;
    std::string fail;
};

TEST_F(reliability_crash_points, a_save_cut_at_any_operation_loses_nothing) {
    alias_list new_table = base_table();
    new_table.push_back({"/new", "added"});
    // Row order of the figures: the operations of a save as it makes them.
    const std::vector<std::string> row_order = {"create 1", "write 1", "write 2", "flush 1", "read 1", "move 1",
                                                "read 2", "create 2", "replace 1", "move 2", "remove 1", "close 1",
                                                "flush_directory 1"};
    std::map<std::string, std::map<std::string, cell_record>> cells;  // operation, start state
    std::vector<std::string> columns;
    int lost = 0;
    int untold = 0;
    int cases = 0;
    for (const start_state_record& state : start_states()) {
        SCOPED_TRACE(state.what);
        columns.push_back(state.what);
        const alias_list& old_table = state.old_table;
        // A save that nothing cuts, for the list of its operations.
        begin_session(state);
        install_file_faults({});
        ASSERT_TRUE(done(add_new_alias("/new", "added")));
        ASSERT_FALSE(file_lags_table());
        std::vector<std::string> operations = file_steps_made();
        // The instant after the save, before its box: the save done, the
        // client killed before the user was told.
        operations.push_back("box 1");
        set_file_ops(nullptr);
        stop();
        for (const char* step : {"create 1", "write 1", "write 2", "flush 1", "move 1", "flush_directory 1"}) {
            EXPECT_NE(std::find(operations.begin(), operations.end(), step), operations.end())
                << "the save makes " << step;
        }

        for (const std::string& operation : operations) {
            for (fault_kind kind : {fault_kind::crashes, fault_kind::fails}) {
                bool crash = kind == fault_kind::crashes;
                bool before_box = operation == "box 1";
                if (before_box && !crash) {
                    continue;  // a box does not fail
                }
                SCOPED_TRACE(operation + (crash ? ", crashes" : ", fails"));
                ++cases;
                begin_session(state);
                std::string step = operation.substr(0, operation.find(' '));
                int call = std::stoi(operation.substr(operation.find(' ') + 1));
                install_file_faults(before_box ? std::vector<step_fault_record>{}
                                               : std::vector<step_fault_record>{{step.c_str(), call, kind}});
                ASSERT_TRUE(done(add_new_alias("/new", "added"))) << "the table changes all the same";
                std::vector<std::string> shown = told_before;
                if (!crash && file_lags_table()) {
                    std::vector<std::string> told = take_told();
                    shown.insert(shown.end(), told.begin(), told.end());
                    ASSERT_FALSE(told.empty());
                    // A lock that stays taken is another client's save, and told as that.
                    const std::string reason =
                        step == "lock" ? "Another client is saving alias.txt" : "injected fault: " + step;
                    EXPECT_NE(told.back().find(reason), std::string::npos)
                        << "a failed save is told, with its reason: " << told.back();
                }
                set_file_ops(nullptr);
                // Killed: what it would have told goes with it. Else shown.
                if (crash) {
                    take_user_notices();
                } else {
                    for (const std::string& text : take_told()) {
                        shown.push_back(text);
                    }
                }
                // The client is gone: no stop's save, no step of the user's.
                clear_aliases();

                const std::map<std::string, std::string> left = files_on_disk();
                const std::string whole_new = alias_file_of(new_table, state.byte_order_mark);
                bool alias_txt = left.count("alias.txt") > 0;
                bool whole_leftover = false;
                for (const auto& file : left) {
                    bool temporary = file.first == "alias.txt.new" ||
                                     (file.first.rfind("alias.txt.", 0) == 0 && file.first.size() > 4 &&
                                      file.first.compare(file.first.size() - 4, 4, ".tmp") == 0);
                    whole_leftover = whole_leftover || (temporary && file.second == whole_new);
                }

                start();
                const alias_list loaded = table();
                std::string seen = loaded == new_table ? "new" : loaded == old_table ? "old" : "neither";
                EXPECT_TRUE(loaded == old_table || loaded == new_table) << seen;
                std::vector<std::string> told = take_told();
                if (alias_txt && whole_leftover) {
                    EXPECT_EQ(told.size(), 1u) << "both on the disk: said at once, in one notice";
                    seen += ", told";
                }
                // Every file kept aside is named by a box: before the crash,
                // or by this start.
                for (const std::string& text : told) {
                    shown.push_back(text);
                }
                for (const std::string& name : files_in_directory()) {
                    // A record is no kept file: one cut short as it was
                    // written marks none.
                    if (name.rfind("alias.txt.unread", 0) != 0 ||
                        (name.size() > 7 && name.compare(name.size() - 7, 7, ".untold") == 0)) {
                        continue;
                    }
                    bool named = std::any_of(shown.begin(), shown.end(), [&](const std::string& text) {
                        const std::string path = directory + name;
                        return text.find(path + "\n") != std::string::npos ||
                               (text.size() >= path.size() &&
                                text.compare(text.size() - path.size(), std::string::npos, path) == 0);
                    });
                    EXPECT_TRUE(named) << name << " kept aside, and no box named it; boxes:\n"
                                       << ::testing::PrintToString(shown);
                    untold += !named;
                }
                std::set<std::string> names_on_disk;
                const std::map<std::string, std::string> after = files_on_disk();
                for (const auto& file : after) {
                    for (const std::string& name : alias_names_in(file.second)) {
                        names_on_disk.insert(name);
                    }
                }
                for (const auto& alias : old_table) {
                    lost += std::find(loaded.begin(), loaded.end(), alias) == loaded.end() &&
                            names_on_disk.count(alias.first) == 0;
                }
                // Bytes the plug-in never read whole, or never read at all.
                for (const std::string* kept : {&state.file, &state.leftover_new, &state.changed_to}) {
                    if (kept->empty() || *kept == alias_file_of(base_table(), state.byte_order_mark)) {
                        continue;
                    }
                    bool still_there = std::any_of(after.begin(), after.end(),
                                                   [&](const auto& file) { return file.second == *kept; });
                    EXPECT_TRUE(still_there) << "every byte of a file not read whole stays";
                    lost += !still_there;
                }

                stop();
                start();
                EXPECT_EQ(table(), loaded) << "the next start loads the same";
                EXPECT_TRUE(take_told().empty()) << "the recovery is told once";
                stop();

                cell_record& cell = cells[operation][state.what];
                (crash ? cell.crash : cell.fail) = seen;
            }
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(untold, 0);
    report_figure("reliability_save_faults", "untold", "a save cut at any operation, or before its box",
                  std::to_string(untold));

    // One row per operation, one column per start state.
    std::string header;
    for (const std::string& column : columns) {
        header += (header.empty() ? "" : " | ") + column;
    }
    report_figure("reliability_save_faults", "crash point columns", "operation of the save", header);
    std::vector<std::string> rows = row_order;
    for (const auto& row : cells) {
        if (std::find(rows.begin(), rows.end(), row.first) == rows.end()) {
            rows.push_back(row.first);
        }
    }
    for (const std::string& row : rows) {
        if (!cells.count(row)) {
            continue;
        }
        std::string line;
        for (const std::string& column : columns) {
            auto cell = cells[row].find(column);
            std::string text = cell == cells[row].end() ? "not made" : "crash: " + cell->second.crash;
            if (cell != cells[row].end() && !cell->second.fail.empty()) {
                text += "; fails: " + cell->second.fail;
            }
            line += (line.empty() ? "" : " | ") + text;
        }
        report_figure("reliability_save_faults", "crash point",
                      row == "box 1" ? "killed after the save, before its box" : row, line);
    }
    report_figure("reliability_save_faults", "crash point", "cases in all", std::to_string(cases));
    report_figure("reliability_save_faults", "aliases lost", "saves cut at each operation", std::to_string(lost));
}

}  // namespace

namespace {

// What a crash left for a start to recover, and the aliases in it.
struct crashed_start_record {
    const char* what;
    std::string alias_txt;  // "<missing>": none
    std::string leftover;   // alias.txt.new, "" for none
    std::string kept;       // alias.txt.unread with a record that no box named it, "" for none
    alias_list must_keep;
};

std::vector<crashed_start_record> crashed_starts() {
    const std::string old_file = "/old\r\nin alias.txt\r\n";
    const std::string new_file = "/old\r\nin alias.txt\r\n/new\r\nin the leftover\r\n";
    return {
        {"alias.txt and a newer whole leftover", old_file, new_file, "",
         {{"/old", "in alias.txt"}, {"/new", "in the leftover"}}},
        {"no alias.txt, a whole leftover", "<missing>", new_file, "",
         {{"/old", "in alias.txt"}, {"/new", "in the leftover"}}},
        {"alias.txt and a cut leftover", old_file, new_file + "/cut\r\nha", "", {{"/old", "in alias.txt"}}},
        {"a kept-aside file no box named", old_file, "", "/kept\r\naside\r\n",
         {{"/old", "in alias.txt"}, {"/kept", "aside"}}},
    };
}

using reliability_start_crash_points = reliability_crash_points;

// A start killed at any operation of its own recovery and first read: the
// start after it finds, by itself, every alias in the table or in a file a
// box names, and tells every file kept aside.
TEST_F(reliability_start_crash_points, a_start_cut_at_any_operation_loses_nothing_and_leaves_nothing_untold) {
    int lost = 0;
    int untold = 0;
    int cases = 0;
    for (const crashed_start_record& state : crashed_starts()) {
        SCOPED_TRACE(state.what);
        auto make_state = [&] {
            empty_directory();
            if (state.alias_txt != "<missing>") {
                write_file_bytes(alias_file(), state.alias_txt);
                set_write_time(alias_file(), 1000000000);
            }
            if (!state.leftover.empty()) {
                write_file_bytes(alias_file() + ".new", state.leftover);
                set_write_time(alias_file() + ".new", 1100000000);
            }
            if (!state.kept.empty()) {
                write_file_bytes(alias_file() + ".unread", state.kept);
                write_file_bytes(alias_file() + ".unread.untold",
                                 kept_record_of("alias.txt.unread", "changed-by-another-program", 0x7ffffff0, 1));
            }
        };
        make_state();
        install_file_faults({});
        start();
        const std::vector<std::string> operations = file_steps_made();
        set_file_ops(nullptr);
        take_told();
        stop();
        for (const std::string& operation : operations) {
            SCOPED_TRACE(operation);
            ++cases;
            make_state();
            std::string step = operation.substr(0, operation.find(' '));
            int call = std::stoi(operation.substr(operation.find(' ') + 1));
            install_file_faults({{step.c_str(), call, fault_kind::crashes}});
            start();
            set_file_ops(nullptr);
            take_user_notices();  // killed: nothing it would tell was shown
            clear_aliases();
            // Between two crashes a whole start: it alone is judged.
            start();
            const alias_list loaded = table();
            std::vector<std::string> told = take_told();
            std::set<std::pair<std::string, std::string>> kept(loaded.begin(), loaded.end());
            for (const std::string& name : files_in_directory()) {
                if (name.rfind("alias.txt.", 0) != 0 ||
                    (name.size() > 7 && name.compare(name.size() - 7, 7, ".untold") == 0)) {
                    continue;
                }
                bool named = std::any_of(told.begin(), told.end(), [&](const std::string& text) {
                    return text.find(directory + name + "\n") != std::string::npos;
                });
                EXPECT_TRUE(named) << name << " beside alias.txt, and no box of the start named it:\n"
                                   << ::testing::PrintToString(told);
                untold += !named;
                if (named) {
                    for (const auto& alias : aliases_in(read_file_bytes(directory + name))) {
                        kept.insert(alias);
                    }
                }
            }
            for (const auto& alias : state.must_keep) {
                bool there = kept.count(alias) > 0;
                EXPECT_TRUE(there) << "lost: " << alias.first;
                lost += !there;
            }
            stop();
            start();
            EXPECT_EQ(table(), loaded) << "the next start loads the same";
            EXPECT_TRUE(take_told().empty()) << "and tells nothing more";
            stop();
        }
    }
    report_figure("reliability_save_faults", "start crash point",
                  "a start killed at each operation of its recovery and first read (alias.txt with a whole or cut "
                  "leftover, none with a whole one, a kept-aside file no box named), then a start",
                  std::to_string(cases) + " cases; every alias in the table or a file a box named, every file beside "
                  "alias.txt named by a box");
    report_figure("reliability_save_faults", "aliases lost", "starts cut at each operation", std::to_string(lost));
    report_figure("reliability_save_faults", "untold", "starts cut at each operation", std::to_string(untold));
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(untold, 0);
}

}  // namespace
