// A client killed at each step of a save and of its start, with one and
// with two clients on the data folder: the real plug-in (its reliability
// variant, whose file operations end the process at the step named) in a
// process of its own, ended at once there. The next start, with the
// product's aliases.dll, is judged by what is on the disk and in its boxes:
// every alias acknowledged before the kill is in alias.txt or in a file a
// box names, every file a box names is there, every file beside alias.txt
// is named by a box, and no start that changed nothing says a file "was
// changed by another program".
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/native/reliability_figures.h"
#include "tests/support/alias_file_bytes.h"
#include "tests/windows/host_session.h"
#include "tests/windows/kept_aside_files.h"
#include "tests/windows/plugin_fixture.h"

namespace {

using reliability_kills = plugin_test;

using alias_pair = std::pair<std::string, std::string>;

// Where the client is killed: the call-th call of a file operation on a path
// that ends as named (reliability_controls.h), before or after it, or while
// its box is on the screen ("box").
struct kill_row_record {
    const char* step;  // in words, for the figures
    const char* stop;  // OPERATION PATH_END CALL before|after, or "box"
};

// A save of a change after another program changed alias.txt: it is kept
// aside first, so that every step of a save is on the way.
const kill_row_record save_rows[] = {
    {"create of the temporary file", "create_new_file .tmp 1 before"},
    {"after the create, nothing written", "create_new_file .tmp 1 after"},
    {"write", "write_file .tmp 1 after"},
    {"flush of the temporary file", "flush_file .tmp 1 before"},
    {"after the flush", "flush_file .tmp 1 after"},
    {"the folder's lock on this machine taken", "lock_folder - 1 after"},
    {"lock", "lock_file alias.txt.lock 1 before"},
    {"lock taken", "lock_file alias.txt.lock 1 after"},
    {"the second lock taken", "lock_file alias.txt.lock.2 1 after"},
    {"alias.txt moved to the save's own name", "move_file .old 1 before"},
    {"moved, before its check", "move_file .old 1 after"},
    {"check of the moved alias.txt", "read_file_unshared .old 1 before"},
    {"after the check", "read_file_unshared .old 1 after"},
    {"the .untold record made, empty", "create_new_file alias.txt.unread.untold 1 after"},
    {"the .untold record written", "write_file alias.txt.unread.untold 1 after"},
    {"keep aside", "move_file alias.txt.unread 1 before"},
    {"kept aside, before the replace", "move_file alias.txt.unread 1 after"},
    {"the new file moved into place", "move_file alias.txt 1 before"},
    {"moved into place, before the directory flush", "move_file alias.txt 1 after"},
    {"directory flush", "flush_directory alias.txt 1 after"},
    {"between the save and its box", "unlock_file - 1 after"},
    {"its box on the screen", "box"},
    {"the .untold record cleared after the box", "remove_file alias.txt.unread.untold 1 before"},
};

// The start on a folder a crash left: alias.txt, a whole newer file of a
// dead client's save, and a file kept aside that no box named.
const kill_row_record start_rows[] = {
    {"lock taken", "lock_file alias.txt.lock 1 after"},
    {"claim of the untold record", "claim_file alias.txt.unread.untold 1 before"},
    {"the untold record claimed", "claim_file alias.txt.unread.untold 1 after"},
    {"read of the leftover", "read_file .tmp 1 after"},
    {"the .untold record of alias.txt kept aside", "write_file alias.txt.unread.2.untold 1 after"},
    {"alias.txt kept aside as older", "move_file alias.txt.unread.2 1 after"},
    {"recovery move", "move_file alias.txt 1 before"},
    {"leftover moved into place", "move_file alias.txt 1 after"},
    {"directory flush", "flush_directory alias.txt 1 after"},
    {"first read", "read_file alias.txt 1 before"},
    {"first read done", "read_file alias.txt 1 after"},
    {"its box on the screen", "box"},
    {"the .untold records cleared after the box", "remove_file .untold 1 before"},
};

const std::string base = "/base\r\nfrom before\r\n";
const char changed_words[] = "was changed by another program";

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string quoted(const std::string& directory) {
    return "\"" + directory.substr(0, directory.size() - 1) + "\"";
}

// What a round came to, and what the judge found.
struct round_record {
    std::string printed;  // every box of every client
    std::string judging_boxes;  // the boxes of the start after the kill
    std::set<alias_pair> acknowledged;
    bool killed = false;
};

struct tally_record {
    int rows = 0;
    int killed = 0;
    int acknowledged = 0;
    int lost = 0;
    int untold = 0;
    int false_boxes = 0;
};

void clear_folder(const std::string& directory) {
    for (const std::string& path : files_beside_alias_file(directory)) {
        DeleteFileA(path.c_str());
    }
    DeleteFileA((directory + "alias.txt").c_str());
}

// The aliases the answers of a client's adds acknowledged: the nth add is
// acknowledged when n answers came.
void note_acknowledged(round_record& round, const host_session& client, const std::vector<alias_pair>& adds) {
    for (size_t i = 0; i < adds.size() && i < client.answers(); ++i) {
        round.acknowledged.insert(adds[i]);
    }
}

std::string add_line(const alias_pair& alias) {
    return "/addalias " + alias.first.substr(1) + " " + alias.second;
}

// The paths of the directory that a box text names on the line after one
// that ends "kept as": where the user is told to look.
std::vector<std::string> files_named_as_kept(const std::string& text, const std::string& directory) {
    std::vector<std::string> kept;
    const std::string kept_as = "kept as\n" + directory;
    for (size_t at = 0; (at = text.find(kept_as, at)) != std::string::npos; ++at) {
        size_t begin = at + kept_as.size() - directory.size();
        size_t end = text.find_first_of("\r\n", begin);
        kept.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    }
    return kept;
}

// What the folder holds, for a failure's message.
std::string folder_listing(const std::string& directory) {
    std::string listing = "the folder:\n";
    std::set<std::string> paths = files_beside_alias_file(directory);
    paths.insert(directory + "alias.txt");
    for (const std::string& path : paths) {
        listing += path.substr(directory.size()) + ": " + (file_exists(path) ? read_file_bytes(path) : "<none>") + "\n";
    }
    return listing;
}

// The judge: a fresh start with the product, then the live client's end.
void judge(const std::string& directory, round_record& round, tally_record& tally, host_session* live) {
    {
        host_session judging(directory);
        judging.end();
        round.judging_boxes = judging.printed();
    }
    // Every file the start's boxes name as where a version was kept is
    // there while they are read.
    for (const std::string& path : files_named_as_kept(round.judging_boxes, directory)) {
        if (!file_exists(path)) {
            ++tally.false_boxes;
            ADD_FAILURE() << "a box names " << path << ", which is not there\n" << round.judging_boxes;
        }
    }
    if (round.judging_boxes.find(changed_words) != std::string::npos) {
        ++tally.false_boxes;
        ADD_FAILURE() << "a start that changed nothing says a file was changed\n" << round.judging_boxes;
    }
    if (live) {
        live->end();
        round.printed += live->printed();
    }
    round.printed += round.judging_boxes;
    std::set<std::string> named = files_named(round.printed, directory);
    std::set<alias_pair> kept = aliases_kept(directory, named);
    tally.acknowledged += static_cast<int>(round.acknowledged.size());
    for (const alias_pair& alias : round.acknowledged) {
        if (kept.count(alias) == 0) {
            ++tally.lost;
            ADD_FAILURE() << "lost: " << alias.first << " " << alias.second << "\n"
                          << round.printed << folder_listing(directory);
        }
    }
    for (const std::string& path : files_beside_alias_file(directory)) {
        // A record is no kept file: one its client was killed in the
        // middle of marks none, and holds no alias.
        if (named.count(path) == 0 && !ends_with(path, ".untold")) {
            ++tally.untold;
            ADD_FAILURE() << "no box names " << path << "\n" << round.printed << folder_listing(directory);
        }
    }
}

// The killed client's end: killed at its step, as the row asks. Its input
// is closed, so that a step that never comes ends it all the same.
void expect_killed(host_session& client, round_record& round, tally_record& tally) {
    unsigned long code = client.end();
    round.printed += client.printed();
    round.killed = code == 137;
    EXPECT_TRUE(round.killed) << "the step never came; exit code " << code << "\n" << client.printed();
    tally.killed += round.killed ? 1 : 0;
}

// A save killed at its step. One client: it adds an alias, another program
// (the test, as an editor) writes alias.txt, and the client's next add is
// killed. Two clients: the other client adds an alias and runs on, and the
// killed client's add finds its version.
void run_save_row(const std::string& directory, const kill_row_record& row, int clients, tally_record& tally) {
    clear_folder(directory);
    write_file_bytes(directory + "alias.txt", base);
    round_record round;
    round.acknowledged.insert({"/base", "from before"});
    std::unique_ptr<host_session> live;
    if (clients == 2) {
        live = std::make_unique<host_session>(directory);
    }
    host_session killed("reliability_kill_client.exe", quoted(directory));
    std::vector<alias_pair> killed_adds;
    if (clients == 1) {
        killed_adds.push_back({"/a1", "from the killed client"});
        killed.send(add_line(killed_adds.back()));
        killed.wait_for_answers();
        write_file_bytes(directory + "alias.txt", read_file_bytes(directory + "alias.txt") +
                                                      "/e1\r\nfrom the editor\r\n");
        round.acknowledged.insert({"/e1", "from the editor"});
    } else {
        // The killed client's start is over (it has read base) before the
        // other client's save.
        killed.send("/base");
        killed.wait_for("sent: from before");
        alias_pair b1 = {"/b1", "from the live client"};
        live->send(add_line(b1));
        live->wait_for_answers();
        if (live->answers() == 1) {
            round.acknowledged.insert(b1);
        }
    }
    killed.send(std::string(":stop ") + row.stop);  // ":stop box" as it stands
    killed_adds.push_back({"/a2", "from the killed client"});
    killed.send(add_line(killed_adds.back()));
    killed.send("/addalias a3 after the step");
    expect_killed(killed, round, tally);
    note_acknowledged(round, killed, killed_adds);
    judge(directory, round, tally, live.get());
}

// The folder a crash left (alias.txt as it is, or base): a whole newer file of a dead client's
// save (7ffffff0: a process number no process has), and a file kept aside
// whose record says no box named it.
void make_crashed_folder(const std::string& directory, round_record& round) {
    if (!file_exists(directory + "alias.txt")) {
        write_file_bytes(directory + "alias.txt", base);
    }
    Sleep(2);  // the leftover is the newer
    write_file_bytes(directory + "alias.txt.7ffffff0-1.tmp", base + "/new\r\nin the leftover\r\n");
    write_file_bytes(directory + "alias.txt.unread", "/kept\r\nin a kept file\r\n");
    write_file_bytes(directory + "alias.txt.unread.untold",
                     kept_record_of("alias.txt.unread", "changed-by-another-program", 0x7ffffff0, 1));
    round.acknowledged.insert({"/base", "from before"});
    round.acknowledged.insert({"/new", "in the leftover"});
    round.acknowledged.insert({"/kept", "in a kept file"});
}

// A start killed at its step. Two clients: another client, started before
// the crash left the folder so, runs on and adds an alias after the kill.
void run_start_row(const std::string& directory, const kill_row_record& row, int clients, tally_record& tally) {
    clear_folder(directory);
    round_record round;
    std::unique_ptr<host_session> live;
    if (clients == 2) {
        write_file_bytes(directory + "alias.txt", base);
        live = std::make_unique<host_session>(directory);
        // Its start is over once its first change is answered.
        alias_pair b0 = {"/b0", "from the live client"};
        live->send(add_line(b0));
        live->wait_for_answers();
        make_crashed_folder(directory, round);
        if (live->answers() == 1) {
            round.acknowledged.insert(b0);
        }
    } else {
        make_crashed_folder(directory, round);
    }
    {
        host_session killed("reliability_kill_client.exe", quoted(directory) + " " + row.stop);
        expect_killed(killed, round, tally);
    }
    if (live) {
        alias_pair b1 = {"/b1", "from the live client"};
        live->send(add_line(b1));
        live->wait_for_answers();
        if (live->answers() == 2) {
            round.acknowledged.insert(b1);
        }
    }
    judge(directory, round, tally, live.get());
}

// The steps of a save that hold the save lock, where a client hangs while
// another starts: from the lock taken to the replace done.
const kill_row_record hang_rows[] = {
    {"lock taken", "lock_file alias.txt.lock.2 1 after"},
    {"alias.txt moved to the save's own name", "move_file .old 1 after"},
    {"the .untold record made", "write_file .unread.untold 1 after"},
    {"kept aside, before the replace", "move_file alias.txt.unread 1 after"},
    {"moved into place, before the directory flush", "move_file alias.txt 1 after"},
};

const char busy_words[] = "Another client is busy with alias.txt";

// A named event the hung client waits for, set to let it go on.
struct resume_event_record {
    std::string name;
    HANDLE event;
    explicit resume_event_record(const std::string& directory)
        : name("aliases-reliability-resume-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(directory.size())),
          event(CreateEventA(nullptr, TRUE, FALSE, name.c_str())) {}
    ~resume_event_record() { CloseHandle(event); }
};

// A client hangs at its step of a save (after another program changed
// alias.txt, so that every step is on the way), holding the save lock, and
// a second client starts. The start writes and moves nothing and says
// once that another client is busy; its change waits, told; once the hung
// client goes on, the second client's next command has every alias, and
// nothing is lost or untold.
void run_hang_row(const std::string& directory, const kill_row_record& row, tally_record& tally) {
    clear_folder(directory);
    write_file_bytes(directory + "alias.txt", base);
    round_record round;
    round.acknowledged.insert({"/base", "from before"});
    resume_event_record resume(directory);
    host_session hung("reliability_kill_client.exe", quoted(directory));
    std::vector<alias_pair> hung_adds = {{"/a1", "from the hung client"}, {"/a2", "from the hung client"}};
    hung.send(add_line(hung_adds[0]));
    hung.wait_for_answers();
    write_file_bytes(directory + "alias.txt", read_file_bytes(directory + "alias.txt") + "/e1\r\nfrom the editor\r\n");
    round.acknowledged.insert({"/e1", "from the editor"});
    hung.send(":hang " + resume.name + " " + row.stop);
    hung.send(add_line(hung_adds[1]));
    hung.wait_for("hung at the step");
    const std::set<std::string> files_before = files_beside_alias_file(directory);
    const std::string alias_txt_before = read_file_bytes(directory + "alias.txt");

    // Only commands are answered: /listalias shows the aliases in a box.
    host_session starter(directory);
    alias_pair s1 = {"/s1", "from the starter"};
    starter.send("/listalias");
    starter.send(add_line(s1));
    starter.wait_for_answers();
    bool waited = starter.printed().find("/base") == std::string::npos;
    EXPECT_TRUE(waited) << "no alias before the lock is free:\n" << starter.printed();
    size_t busy = 0;
    for (size_t at = 0; (at = starter.printed().find(busy_words, at)) != std::string::npos; ++at) {
        ++busy;
    }
    EXPECT_EQ(busy, 1u) << "told once that another client is busy:\n" << starter.printed();
    bool untouched = read_file_bytes(directory + "alias.txt") == alias_txt_before &&
                     files_beside_alias_file(directory) == files_before;
    if (!untouched || !waited || busy != 1) {
        ++tally.false_boxes;
    }
    EXPECT_TRUE(untouched) << "nothing written or moved without the lock\n" << folder_listing(directory);
    if (starter.answers() == 2) {
        round.acknowledged.insert(s1);
    }

    SetEvent(resume.event);
    // Its lines are answered in order: the alias sent after the hung add
    // comes back once that add's save is done (the :hang line is no answer).
    hung.send("/a1");
    hung.wait_for("sent: from the hung client");
    note_acknowledged(round, hung, hung_adds);
    size_t seen_before = starter.printed().size();
    starter.send("/listalias");
    alias_pair s2 = {"/s2", "from the starter"};
    starter.send(add_line(s2));
    starter.wait_for_answers();
    const std::string listed = starter.printed().substr(seen_before);
    for (const char* name : {"/base", "/a1", "/a2", "/s1"}) {
        EXPECT_NE(listed.find(name), std::string::npos)
            << name << ": the aliases come once the other client is done:\n" << listed;
    }
    if (starter.answers() == 4) {
        round.acknowledged.insert(s2);
    }
    hung.end();
    round.printed += hung.printed();
    judge(directory, round, tally, &starter);
}

// Each row of a table with the clients given; figures of their own, one
// program each (the four run beside each other).
template <size_t count>
void run_rows(const char* kind, const kill_row_record (&rows)[count], int clients, const std::string& directory) {
    const std::string figures = std::string("reliability_kills_") + kind + "_" + std::to_string(clients);
    const std::string who = clients == 1 ? "one client" : "two clients";
    const bool hang = std::string(kind) == "hang";
    const char* group = hang ? "hangs at each step" : "kills at each step";
    tally_record tally;
    for (const kill_row_record& row : rows) {
        SCOPED_TRACE(std::string(kind) + ", " + row.step + ", " + who);
        tally_record before = tally;
        if (std::string(kind) == "save") {
            run_save_row(directory, row, clients, tally);
        } else if (hang) {
            run_hang_row(directory, row, tally);
        } else {
            run_start_row(directory, row, clients, tally);
        }
        ++tally.rows;
        // A hang row's client hangs at its step (the row waits for it to
        // say so), and is never killed.
        const char* reached = hang ? "hung there"
                              : tally.killed > before.killed ? "killed"
                                                             : "not reached";
        report_figure(figures, group, std::string(kind) + ": " + row.step + ", " + who,
                      std::string(reached) +
                          "; aliases acknowledged " + std::to_string(tally.acknowledged - before.acknowledged) +
                          ", lost " + std::to_string(tally.lost - before.lost) + ", files no box named " +
                          std::to_string(tally.untold - before.untold) + ", untrue boxes " +
                          std::to_string(tally.false_boxes - before.false_boxes));
    }
    const std::string what = hang
                                 ? "a start while another client hangs at each step of its save"
                                 : std::string("a client killed at each step of ") +
                                       (std::string(kind) == "save" ? "a save" : "its start") + ", " + who;
    const std::string reached = hang ? " hung at their step; " : " killed at their step; ";
    report_figure(figures, group, what + " in all",
                  std::to_string(tally.rows) + " rows, " + std::to_string(hang ? tally.rows : tally.killed) + reached +
                      std::to_string(tally.acknowledged) + " aliases acknowledged, lost " +
                      std::to_string(tally.lost) + ", files no box named " + std::to_string(tally.untold) +
                      ", untrue boxes " + std::to_string(tally.false_boxes));
    report_figure(figures, "aliases lost", what, std::to_string(tally.lost));
    report_figure(figures, "untold", what, std::to_string(tally.untold));
}

TEST_F(reliability_kills, a_save_killed_at_any_step_with_one_client_leaves_every_alias_told) {
    run_rows("save", save_rows, 1, directory);
}

TEST_F(reliability_kills, a_save_killed_at_any_step_with_two_clients_leaves_every_alias_told) {
    run_rows("save", save_rows, 2, directory);
}

TEST_F(reliability_kills, a_start_killed_at_any_step_with_one_client_leaves_every_alias_told) {
    run_rows("start", start_rows, 1, directory);
}

TEST_F(reliability_kills, a_start_killed_at_any_step_with_two_clients_leaves_every_alias_told) {
    run_rows("start", start_rows, 2, directory);
}

TEST_F(reliability_kills, a_start_while_a_client_hangs_at_any_step_of_a_save_with_two_clients_waits_for_it) {
    run_rows("hang", hang_rows, 2, directory);
}

}  // namespace
