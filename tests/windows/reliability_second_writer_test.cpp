// alias.txt is never the plug-in's alone: a second copy of the client on the
// same data folder writes it too. Whatever both write, every change is in
// alias.txt or in a file kept aside that a box named: nothing is lost
// without a word.
#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "tests/native/reliability_figures.h"
#include "tests/windows/host_session.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using reliability_second_writer = plugin_test;

// The change each session makes in a round: mostly adds, an edit of its
// alias of the round before every fifth round, a delete of its alias of
// two rounds before every seventh.
std::string change_of_round(const std::string& session, int round) {
    std::string n = std::to_string(round);
    if (round % 7 == 6) {
        return "/delalias " + session + std::to_string(round - 2) + " confirm";
    }
    if (round % 5 == 4) {
        return "/edalias " + session + std::to_string(round - 1) + " edited in round " + n;
    }
    return "/addalias " + session + n + " added in round " + n;
}

// What the session's own changes leave: name (with "/") to expansion.
void note_change(std::map<std::string, std::string>& left, const std::string& session, int round) {
    std::string n = std::to_string(round);
    if (round % 7 == 6) {
        left.erase("/" + session + std::to_string(round - 2));
    } else if (round % 5 == 4) {
        left["/" + session + std::to_string(round - 1)] = "edited in round " + n;
    } else {
        left["/" + session + n] = "added in round " + n;
    }
}

// Two clients on one data folder, each making a change in every round at
// the same moment as the other.
TEST_F(reliability_second_writer, two_sessions_on_one_folder_lose_no_change) {
    const int rounds = 200;
    write_file_bytes(alias_file(), "/base\r\nfrom before\r\n");
    std::map<std::string, std::string> left[2];
    std::string printed[2];
    {
        host_session sessions[2] = {host_session(directory), host_session(directory)};
        const char* names[2] = {"a", "b"};
        for (int round = 0; round < rounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                sessions[s].send(change_of_round(names[s], round));
                note_change(left[s], names[s], round);
            }
            for (host_session& session : sessions) {
                session.wait_for_answers();
            }
        }
        for (host_session& session : sessions) {
            session.end();
        }
        for (int s = 0; s < 2; ++s) {
            printed[s] = sessions[s].printed();
        }
    }
    std::set<std::string> named = files_named(printed[0] + printed[1], directory);
    std::set<std::pair<std::string, std::string>> kept = aliases_kept(directory, named);
    int changes = 0;
    int lost = 0;
    for (const auto& session_left : left) {
        for (const auto& alias : session_left) {
            ++changes;
            if (kept.count(alias) == 0) {
                ++lost;
                ADD_FAILURE() << "lost: " << alias.first << " " << alias.second;
            }
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(kept.count({"/base", "from before"}), 1u) << "the alias both sessions read";
    EXPECT_EQ(files_beside_alias_file(directory), named) << "every file kept aside was named by a box";
    const std::string figures = "reliability_second_writer";
    report_figure(figures, "second writer",
                  "two sessions on one data folder, a change each in every round at the same moment",
                  std::to_string(rounds) + " rounds, " + std::to_string(2 * rounds) + " changes, " +
                      std::to_string(changes) + " aliases left by them; " + std::to_string(named.size()) +
                      " files kept aside, each named by a box; aliases lost " + std::to_string(lost));
    report_figure(figures, "aliases lost", "a second writer", std::to_string(lost));
}

// What a crash left in the data folder, round by round: the files, and the
// aliases among them that the next starts must not lose.
struct crashed_folder_record {
    const char* what;
    std::string alias_txt;  // "<missing>": none
    const char* leftover;   // its name after alias.txt
    std::string leftover_bytes;
    std::set<std::pair<std::string, std::string>> must_keep;
};

std::vector<crashed_folder_record> crashed_folders() {
    const std::string old_file = "/old\r\nin alias.txt\r\n";
    const std::string new_file = "/old\r\nin alias.txt\r\n/new\r\nin the leftover\r\n";
    return {
        {"alias.txt and a newer whole alias.txt.new", old_file, ".new", new_file,
         {{"/old", "in alias.txt"}, {"/new", "in the leftover"}}},
        {"no alias.txt, a whole alias.txt.new", "<missing>", ".new", new_file,
         {{"/old", "in alias.txt"}, {"/new", "in the leftover"}}},
        {"alias.txt and a cut alias.txt.new", old_file, ".new", new_file + "/cut\r\nhalf",
         {{"/old", "in alias.txt"}}},
        // 7ffffff0: a process number no process has.
        {"alias.txt and a newer whole file of a dead client's save", old_file, ".7ffffff0-1.tmp", new_file,
         {{"/old", "in alias.txt"}, {"/new", "in the leftover"}}},
    };
}

void clear_folder(const std::string& directory) {
    for (const std::string& path : files_beside_alias_file(directory)) {
        DeleteFileA(path.c_str());
    }
    DeleteFileA((directory + "alias.txt").c_str());
}

// Two clients that start together on a folder a crash left recover it as
// one: whatever the folder held and whatever each adds is in alias.txt or
// a file a box names, alias.txt is never left empty, and every file beside
// it is named by a box.
TEST_F(reliability_second_writer, two_clients_that_start_together_on_a_crashed_folder_lose_nothing) {
    const int rounds = 200;
    const std::vector<crashed_folder_record> folders = crashed_folders();
    int lost = 0;
    int untold = 0;
    int empty = 0;
    for (int round = 0; round < rounds; ++round) {
        const crashed_folder_record& folder = folders[static_cast<size_t>(round) % folders.size()];
        SCOPED_TRACE(std::to_string(round) + ": " + folder.what);
        clear_folder(directory);
        if (folder.alias_txt != "<missing>") {
            write_file_bytes(alias_file(), folder.alias_txt);
            Sleep(2);  // the leftover is the newer
        }
        write_file_bytes(alias_file() + folder.leftover, folder.leftover_bytes);
        std::string printed;
        {
            host_session sessions[2] = {host_session(directory), host_session(directory)};
            sessions[0].send("/addalias a" + std::to_string(round) + " from a");
            sessions[1].send("/addalias b" + std::to_string(round) + " from b");
            for (host_session& session : sessions) {
                session.end();
                printed += session.printed();
            }
        }
        std::set<std::string> named = files_named(printed, directory);
        std::set<std::pair<std::string, std::string>> kept = aliases_kept(directory, named);
        std::set<std::pair<std::string, std::string>> must_keep = folder.must_keep;
        must_keep.insert({"/a" + std::to_string(round), "from a"});
        must_keep.insert({"/b" + std::to_string(round), "from b"});
        for (const auto& alias : must_keep) {
            if (kept.count(alias) == 0) {
                ++lost;
                ADD_FAILURE() << "lost: " << alias.first << " " << alias.second << "\n" << printed;
            }
        }
        if (read_file_bytes(alias_file()).empty()) {
            ++empty;
            ADD_FAILURE() << "alias.txt left empty";
        }
        for (const std::string& path : files_beside_alias_file(directory)) {
            if (named.count(path) == 0) {
                ++untold;
                ADD_FAILURE() << "no box names " << path << "\n" << printed;
            }
        }
    }
    const std::string figures = "reliability_clients_starting";
    report_figure(figures, "second writer",
                  "two clients that start together on a folder a crash left (alias.txt and a whole or cut "
                  "leftover, or none and a whole one), each adding an alias",
                  std::to_string(rounds) + " rounds; aliases lost " + std::to_string(lost) + ", files no box named " +
                      std::to_string(untold) + ", alias.txt left empty " + std::to_string(empty));
    report_figure(figures, "aliases lost", "two clients starting together on a crashed folder", std::to_string(lost));
    report_figure(figures, "untold", "two clients starting together on a crashed folder", std::to_string(untold));
}

// A client that starts while two others save as fast as they go: each start
// reads every alias, says nothing (there is nothing wrong), and neither the
// savers nor the starts lose a change.
TEST_F(reliability_second_writer, a_start_while_two_clients_save_reads_every_alias_and_tells_nothing) {
    const int starts = 200;
    write_file_bytes(alias_file(), "/base\r\nfrom before\r\n");
    std::map<std::string, std::string> left[2];
    std::string printed[2];
    int empty_starts = 0;
    int boxes_at_start = 0;
    {
        host_session savers[2] = {host_session(directory), host_session(directory)};
        const char* names[2] = {"a", "b"};
        int round = 0;
        for (int start = 0; start < starts; ++start) {
            for (int s = 0; s < 2; ++s) {
                savers[s].send(change_of_round(names[s], round));
                note_change(left[s], names[s], round);
            }
            ++round;
            host_session starter(directory);
            starter.send("/base");
            starter.end();
            const std::string& seen = starter.printed();
            if (seen.find("sent: from before") == std::string::npos) {
                ++empty_starts;
                ADD_FAILURE() << "start " << start << " lacks /base:\n" << seen;
            }
            if (seen.find("[Aliases]") != std::string::npos) {
                ++boxes_at_start;
                ADD_FAILURE() << "start " << start << " told something:\n" << seen;
            }
            for (host_session& saver : savers) {
                saver.wait_for_answers();
            }
        }
        for (int s = 0; s < 2; ++s) {
            savers[s].end();
            printed[s] = savers[s].printed();
        }
    }
    std::set<std::string> named = files_named(printed[0] + printed[1], directory);
    std::set<std::pair<std::string, std::string>> kept = aliases_kept(directory, named);
    int lost = 0;
    for (const auto& saver_left : left) {
        for (const auto& alias : saver_left) {
            if (kept.count(alias) == 0) {
                ++lost;
                ADD_FAILURE() << "lost: " << alias.first << " " << alias.second;
            }
        }
    }
    EXPECT_EQ(kept.count({"/base", "from before"}), 1u);
    int untold = 0;
    for (const std::string& path : files_beside_alias_file(directory)) {
        if (named.count(path) == 0) {
            ++untold;
            ADD_FAILURE() << "no box names " << path;
        }
    }
    const std::string figures = "reliability_clients_starting";
    report_figure(figures, "second writer", "a client that starts while two others save, a change each, at the same moment",
                  std::to_string(starts) + " starts, " + std::to_string(2 * starts) + " changes; starts without "
                      "every alias " + std::to_string(empty_starts) + ", starts that told something " +
                      std::to_string(boxes_at_start) + ", files no box named " + std::to_string(untold) +
                      "; aliases lost " + std::to_string(lost));
    report_figure(figures, "aliases lost", "starts during two clients' saves", std::to_string(lost));
    report_figure(figures, "untold", "starts during two clients' saves", std::to_string(untold));
}

// Clients that save as fast as they go, on a folder where alias.txt.lock
// is a folder: the second lock and the folder's lock on this machine stand
// in for it. Each round the clients start, each sends its adds at once and
// ends: every alias a client acknowledged is in alias.txt or a file a box
// names, its last one too.
void run_clients_on_a_folder_with_a_lock_folder(const std::string& directory, int clients, int rounds,
                                                int adds) {
    CreateDirectoryA((directory + "alias.txt.lock").c_str(), nullptr);
    write_file_bytes(directory + "alias.txt", "/base\r\nfrom before\r\n");
    std::set<std::pair<std::string, std::string>> acknowledged = {{"/base", "from before"}};
    std::string printed;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<host_session>> sessions;
        for (int c = 0; c < clients; ++c) {
            sessions.push_back(std::make_unique<host_session>(directory));
        }
        for (int i = 0; i < adds; ++i) {
            for (int c = 0; c < clients; ++c) {
                sessions[c]->send("/addalias c" + std::to_string(c) + "r" + std::to_string(round) + "n" +
                                  std::to_string(i) + " round " + std::to_string(round));
            }
        }
        for (int c = 0; c < clients; ++c) {
            sessions[c]->wait_for_answers();
            for (size_t i = 0; i < sessions[c]->answers(); ++i) {
                acknowledged.insert({"/c" + std::to_string(c) + "r" + std::to_string(round) + "n" + std::to_string(i),
                                     "round " + std::to_string(round)});
            }
        }
        for (auto& session : sessions) {
            session->end();
            printed += session->printed();
        }
    }
    std::set<std::string> named = files_named(printed, directory);
    std::set<std::pair<std::string, std::string>> kept = aliases_kept(directory, named);
    int lost = 0;
    for (const auto& alias : acknowledged) {
        if (kept.count(alias) == 0) {
            ++lost;
            ADD_FAILURE() << "lost: " << alias.first << " " << alias.second;
        }
    }
    std::set<std::string> beside = files_beside_alias_file(directory);
    beside.erase(directory + "alias.txt.lock");
    int untold = 0;
    for (const std::string& path : beside) {
        if (named.count(path) == 0) {
            ++untold;
            ADD_FAILURE() << "no box names " << path;
        }
    }
    EXPECT_EQ(printed.find("alias.txt.lock.2\ncould"), std::string::npos) << "the second lock was made";
    RemoveDirectoryA((directory + "alias.txt.lock").c_str());
    const std::string who = std::to_string(clients) + " clients";
    const std::string figures = "reliability_lock_folder_" + std::to_string(clients);
    report_figure(figures, "second writer", who + " saving as fast as they go, alias.txt.lock a folder",
                  std::to_string(rounds) + " rounds of " + std::to_string(adds) + " adds each; " +
                      std::to_string(acknowledged.size()) + " aliases acknowledged, lost " + std::to_string(lost) +
                      ", files no box named " + std::to_string(untold));
    report_figure(figures, "aliases lost", who + " saving, alias.txt.lock a folder", std::to_string(lost));
}

TEST_F(reliability_second_writer, two_clients_saving_with_the_lock_name_a_folder_lose_nothing) {
    // Each save flushes to the disk: some 400 aliases keep the test near a
    // minute and a half on a busy machine.
    run_clients_on_a_folder_with_a_lock_folder(directory, 2, 8, 25);
}

TEST_F(reliability_second_writer, three_clients_saving_with_the_lock_name_a_folder_lose_nothing) {
    run_clients_on_a_folder_with_a_lock_folder(directory, 3, 6, 20);
}

// The editor's way of saving: the whole new text to a file of its own, then
// that file renamed onto alias.txt. What it read is alias.txt as it found it
// (none, at the instant a client has moved it out of the way).
bool editor_saves_by_rename(const std::string& directory, const std::string& line) {
    std::string text = read_file_bytes(directory + "alias.txt");
    if (text == "<missing>") {
        text.clear();
    }
    const std::string own = directory + "editor-save.tmp";
    write_file_bytes(own, text + line);
    for (int tries = 0; tries < 20; ++tries) {
        if (MoveFileExA(own.c_str(), (directory + "alias.txt").c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return true;
        }
        Sleep(1);
    }
    DeleteFileA(own.c_str());
    return false;
}

// An editor that saves by rename while two clients save: no editor's save is
// written over unseen. Each is in alias.txt, or kept aside by the client's
// save that found it and named by a box; the clients' aliases too.
TEST_F(reliability_second_writer, an_editor_saving_by_rename_while_two_clients_save_is_never_written_over) {
    const int rounds = 40;
    const int editor_saves = 12;
    const int adds = 6;
    write_file_bytes(alias_file(), "/base\r\nfrom before\r\n");
    std::set<std::pair<std::string, std::string>> editor_aliases;
    std::set<std::pair<std::string, std::string>> acknowledged = {{"/base", "from before"}};
    std::string printed;
    {
        host_session sessions[2] = {host_session(directory), host_session(directory)};
        const char* names[2] = {"a", "b"};
        int sent = 0;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < adds; ++i, ++sent) {
                for (int s = 0; s < 2; ++s) {
                    sessions[s].send("/addalias " + std::string(names[s]) + std::to_string(sent) + " client");
                }
            }
            for (int e = 0; e < editor_saves; ++e) {
                std::string name = "/ed" + std::to_string(round) + "_" + std::to_string(e);
                if (editor_saves_by_rename(directory, name + "\r\neditor\r\n")) {
                    editor_aliases.insert({name, "editor"});
                }
                Sleep(e % 3);
            }
            for (host_session& session : sessions) {
                session.wait_for_answers();
            }
        }
        // A last change each, after the editor's last save: the clients'
        // tables are on the disk, and the editor's last save seen.
        for (int s = 0; s < 2; ++s) {
            sessions[s].send("/addalias " + std::string(names[s]) + std::to_string(sent) + " client");
        }
        ++sent;
        for (int s = 0; s < 2; ++s) {
            sessions[s].wait_for_answers();
            for (size_t i = 0; i < sessions[s].answers(); ++i) {
                acknowledged.insert({"/" + std::string(names[s]) + std::to_string(i), "client"});
            }
            sessions[s].end();
            printed += sessions[s].printed();
        }
    }
    std::set<std::string> named = files_named(printed, directory);
    std::set<std::pair<std::string, std::string>> kept = aliases_kept(directory, named);
    int written_over = 0;
    for (const auto& alias : editor_aliases) {
        if (kept.count(alias) == 0) {
            ++written_over;
            ADD_FAILURE() << "the editor's save of " << alias.first << " was written over";
        }
    }
    int lost = 0;
    for (const auto& alias : acknowledged) {
        if (kept.count(alias) == 0) {
            ++lost;
            ADD_FAILURE() << "lost: " << alias.first;
        }
    }
    int untold = 0;
    for (const std::string& path : files_beside_alias_file(directory)) {
        if (named.count(path) == 0) {
            ++untold;
            ADD_FAILURE() << "no box names " << path;
        }
    }
    const std::string figures = "reliability_editor_rename";
    report_figure(figures, "second writer", "an editor saving by rename while two clients save",
                  std::to_string(rounds) + " rounds, " + std::to_string(editor_aliases.size()) + " editor saves, " +
                      std::to_string(acknowledged.size()) + " client aliases acknowledged; editor saves written over " +
                      std::to_string(written_over) + ", client aliases lost " + std::to_string(lost) +
                      ", files no box named " + std::to_string(untold));
    report_figure(figures, "aliases lost", "an editor saving by rename while two clients save",
                  std::to_string(written_over + lost));
}

}  // namespace
